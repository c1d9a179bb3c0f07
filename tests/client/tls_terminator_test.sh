#!/usr/bin/env bash
# Sign-in and sync through Debian's nginx as the TLS terminator in front of the stand-in server
# (run inside tests/support/tls-world): HTTP/2 and HTTP/1.1 keep-alive, the team's own server at
# its own name, a backlog larger than one run, faults a real network brings (5xx, an answer cut
# short, a certificate for another name or from nobody trusted, a refused address, the terminator
# stopped, a proxy that does not answer). After each, the server's list and the local queue agree:
# nothing lost, nothing twice; each failure is named, and no command ends with a Qt warning.
set -euo pipefail
B=${WISP_TEST_BINARY_DIR:?}
: "${WISP_TLS_H2:?run inside tests/support/tls-world}"
tmp=$(mktemp -d /tmp/wisp-tls-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export WISP_HOME_DIR=$tmp/home WISP_KEYCHAIN_SERVICE=wisp-tls-test-$$
ctl() { "$B/src/cli/wispctl" "$@"; }
admin() { curl -sf -X "$1" "$WISP_TLS_STANDIN/_admin/$2" -H 'Content-Type: application/json' -d "${3:-{\}}"; }
db() { sqlite3 "$WISP_HOME_DIR/queue.sqlite" "$1"; }
# Standard error holds nothing but the lines wispctl writes itself.
clean_exit() { ! grep -q "QObject\|Qt\|QSsl\|QNetwork" "$1" || fail "$2 ended with a warning: $(cat "$1")"; }
use_server() { # the stored credentials' server
  ctl invoke credentials_save "{\"credentials\":{\"apiUrl\":\"$1\",\"apiKey\":\"$key\",\"handle\":\"sam\"}}" >/dev/null
}
# The server holds each local entry once, and only those.
agree() {
  local listed local_ids
  listed=$(curl -sf -H "Authorization: Bearer $key" "$WISP_TLS_STANDIN/v1/firms/northwind/stage" |
    python3 -c 'import json,sys; ids=[l["clientLogId"] for l in json.load(sys.stdin)["logs"] if l.get("clientLogId","").startswith("tls-")]; print(len(ids), len(set(ids)))')
  local_ids=$(db "SELECT count(*) FROM local_queue WHERE client_log_id LIKE 'tls-%'")
  [ "$listed" = "$local_ids $local_ids" ] || fail "$1: the server lists $listed (all, distinct), the queue holds $local_ids"
}
stage_many() { # count, first number
  db "WITH RECURSIVE n(i) AS (SELECT $2 UNION ALL SELECT i + 1 FROM n WHERE i < $2 + $1 - 1)
      INSERT INTO local_queue (client_log_id, raw_text, source, artifact_id, github_pr_url, created_at, synced)
      SELECT 'tls-' || i, 'entry ' || i || ' through the terminator', 'cli', NULL, NULL,
             '2026-01-01T00:00:00.000Z', 0 FROM n"
}

# Sign-in at the team's own server, by its name, over HTTP/2.
ctl signin --server "$WISP_TLS_H2" > "$tmp/signin.out" 2> "$tmp/signin.err" & signin=$!
for _ in $(seq 1 200); do grep -q "^Your code: " "$tmp/signin.out" && break; sleep 0.05; done
code=$(sed -n 's/^Your code: //p' "$tmp/signin.out")
[ -n "$code" ] || fail "no code shown: $(cat "$tmp/signin.out" "$tmp/signin.err")"
admin POST device/approve "{\"userCode\":\"$code\"}" >/dev/null
wait "$signin" || fail "sign-in failed: $(cat "$tmp/signin.err")"
grep -qx "Signed in as @sam on $WISP_TLS_H2." "$tmp/signin.out" || fail "sign-in: $(cat "$tmp/signin.out")"
[ ! -s "$tmp/signin.err" ] || fail "sign-in wrote to standard error: $(cat "$tmp/signin.err")"
key=$(ctl invoke credentials_load | python3 -c 'import json,sys; print(json.load(sys.stdin)["apiKey"])')

# A backlog larger than one run goes out run after run, over HTTP/2.
ctl status >/dev/null # makes the database
stage_many 1100 1
ctl sync > "$tmp/o1" 2> "$tmp/e1" || fail "sync over HTTP/2: $(cat "$tmp/e1")"
for line in "Sent 1000 so far; 100 still waiting, syncing on." "Synced: 1100 entries and commits sent." \
            "Waiting to sync: 0"; do
  grep -qxF "$line" "$tmp/o1" || fail "sync output lacks '$line': $(cat "$tmp/o1")"
done
[ ! -s "$tmp/e1" ] || fail "sync wrote to standard error: $(cat "$tmp/e1")"
agree "HTTP/2"

# HTTP/1.1 keep-alive, with a 503 on the way and then an answer cut short after its headers
# (the server has stored the batch): the next runs send what waits, and nothing twice.
use_server "$WISP_TLS_H1"
stage_many 250 2001
admin POST faults '{"method":"POST","path":"/v1/firms/*/stage/batch","status":503,"times":1}' >/dev/null
ctl sync > "$tmp/o2" 2> "$tmp/e2" && fail "sync through a 503 succeeded"
grep -qx "Sync failed: Wisp API answered 503 on /v1/firms/northwind/stage/batch" "$tmp/e2" || fail "503: $(cat "$tmp/e2")"
clean_exit "$tmp/e2" "a failed sync"
next=3000
for server in "$WISP_TLS_H1" "$WISP_TLS_H2"; do
  use_server "$server"
  admin POST faults '{"method":"POST","path":"/v1/firms/*/stage/batch","drop":true,"times":1}' >/dev/null
  ctl sync > "$tmp/o3" 2> "$tmp/e3" && fail "sync through a cut answer succeeded ($server)"
  grep -qx "Sync failed: The connection to wisp.example-team.test broke off before the answer was complete." \
    "$tmp/e3" || fail "cut answer ($server): $(cat "$tmp/e3")"
  grep -q "json\|parse" "$tmp/e3" && fail "a parser's words for a cut answer: $(cat "$tmp/e3")"
  stage_many 5 "$next"
  next=$((next + 10))
done
ctl sync > "$tmp/o4" 2> "$tmp/e4" || fail "sync after the faults: $(cat "$tmp/e4")"
grep -qx "Waiting to sync: 0" "$tmp/o4" || fail "left waiting: $(cat "$tmp/o4")"
[ ! -s "$tmp/e4" ] || fail "sync wrote to standard error: $(cat "$tmp/e4")"
agree "HTTP/1.1 after faults"

# A proxy that does not answer is named as Qt names it.
https_proxy=http://127.0.0.1:9 ctl sync > /dev/null 2> "$tmp/ep" && fail "sync through a dead proxy succeeded"
grep -qx "Sync failed: Proxy connection refused" "$tmp/ep" || fail "dead proxy: $(cat "$tmp/ep")"

# Certificates: issued for another name, signed by nobody trusted. Nothing is sent.
stage_many 1 4000
before=$(admin GET requests | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["requests"]))')
use_server "$WISP_TLS_OTHER_NAME"
ctl sync > /dev/null 2> "$tmp/e5" && fail "sync to a certificate for another name succeeded"
grep -qx "Sync failed: The certificate of wisp-alias.example-team.test is issued for another name." "$tmp/e5" ||
  fail "other name: $(cat "$tmp/e5")"
use_server "$WISP_TLS_UNTRUSTED"
ctl sync > /dev/null 2> "$tmp/e6" && fail "sync to an untrusted certificate succeeded"
grep -q "^Sync failed: The certificate of wisp.example-team.test is not trusted (.*)\.$" "$tmp/e6" ||
  fail "untrusted: $(cat "$tmp/e6")"
ctl signin --server "$WISP_TLS_UNTRUSTED" > /dev/null 2> "$tmp/e7" && fail "sign-in to an untrusted certificate succeeded"
grep -q "^wispctl signin: The certificate of wisp.example-team.test is not trusted" "$tmp/e7" ||
  fail "sign-in untrusted: $(cat "$tmp/e7")"
clean_exit "$tmp/e7" "a failed sign-in"
after=$(admin GET requests | python3 -c 'import json,sys; print(len(json.load(sys.stdin)["requests"]))')
[ "$before" = "$after" ] || fail "requests reached the server past a bad certificate ($before, then $after)"

# Plain http is admitted on loopback only; the address is named.
ctl signin --server "http://wisp.example-team.test" > /dev/null 2> "$tmp/e8" && fail "plain http sign-in succeeded"
grep -qx "wispctl signin: http://wisp.example-team.test is not an allowed server address." "$tmp/e8" ||
  fail "plain http: $(cat "$tmp/e8")"

# The terminator stopped: the failure is named, and the entry waits.
use_server "$WISP_TLS_H2"
kill "$WISP_TLS_NGINX_PID"
for _ in $(seq 1 100); do kill -0 "$WISP_TLS_NGINX_PID" 2>/dev/null || break; sleep 0.05; done
ctl sync > "$tmp/o9" 2> "$tmp/e9" && fail "sync without the terminator succeeded"
grep -qx "Sync failed: Connection refused" "$tmp/e9" || fail "stopped terminator: $(cat "$tmp/e9")"
grep -qx "Waiting to sync: 1" "$tmp/o9" || fail "the entry did not wait: $(cat "$tmp/o9")"
echo ok
