#!/usr/bin/env bash
# wispctl status and wispctl sync against a real stand-in server, with no app running: the run
# happens in wispctl, a line per step, run after run while a backlog lasts; a refused key signs out
# and keeps the queue.
set -euo pipefail
B=${WISP_TEST_BINARY_DIR:?}
tmp=$(mktemp -d /tmp/wisp-sync-cli.XXXXXX)
pid=
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$tmp"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$B/tools/standin-server/standin-server" --port 0 --admin > "$tmp/address" 2>/dev/null & pid=$!
for _ in $(seq 1 200); do [ -s "$tmp/address" ] && break; sleep 0.05; done
addr=$(head -n1 "$tmp/address")
[ -n "$addr" ] || fail "the stand-in server did not start"

export WISP_HOME_DIR=$tmp/home WISP_KEYCHAIN_SERVICE=wisp-sync-cli-$$ XDG_RUNTIME_DIR=$tmp/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
ctl() { "$B/src/cli/wispctl" "$@"; }
admin() { curl -sf -X "$1" "$addr/_admin/$2" -H 'Content-Type: application/json' -d "${3:-{\}}"; }

ctl status > "$tmp/s0"
grep -qx "Signed out (API server .*)" "$tmp/s0" || fail "status signed out: $(cat "$tmp/s0")"
ctl sync 2> "$tmp/e0" && fail "sync signed out succeeded"
grep -q "not signed in" "$tmp/e0" || fail "sync signed out: $(cat "$tmp/e0")"

key=$(admin POST keys | sed -n 's/.*"apiKey":"\([^"]*\)".*/\1/p')
ctl invoke credentials_save "{\"credentials\":{\"apiUrl\":\"$addr\",\"apiKey\":\"$key\",\"handle\":\"sam\"}}" >/dev/null
ctl stage "first thing" >/dev/null
ctl stage "second thing" >/dev/null

ctl status > "$tmp/s1"
grep -qx "Signed in as @sam on $addr" "$tmp/s1" || fail "status: $(cat "$tmp/s1")"
grep -qx "Waiting to sync: 2" "$tmp/s1" || fail "status count: $(cat "$tmp/s1")"
grep -q "$key" "$tmp/s1" && fail "status shows the key"

ctl sync > "$tmp/o1" || fail "sync failed: $(cat "$tmp/o1")"
for line in "Current firm: northwind" "Sent 2 entries, 2 synced" "Reconciled with 2 entries on the server" \
            "Renewed the workspace" "Synced: 2 entries and commits sent." "Waiting to sync: 0"; do
  grep -qx "$line" "$tmp/o1" || fail "sync output lacks '$line': $(cat "$tmp/o1")"
done

# A backlog larger than one run (1,000 entries) goes out run after run in one command.
sqlite3 "$WISP_HOME_DIR/queue.sqlite" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1001)
  INSERT INTO local_queue (client_log_id, raw_text, source, artifact_id, github_pr_url, created_at, synced)
  SELECT 'backlog-' || i, 'backlog entry ' || i, 'cli', NULL, NULL, '2026-01-01T00:00:00.000Z', 0 FROM n"
ctl sync > "$tmp/ob" 2> "$tmp/eb" || fail "backlog sync failed: $(cat "$tmp/eb")"
for line in "Sent 1000 so far; 1 still waiting, syncing on." "Synced: 1001 entries and commits sent." \
            "Waiting to sync: 0"; do
  grep -qxF "$line" "$tmp/ob" || fail "backlog sync output lacks '$line': $(cat "$tmp/ob")"
done
[ ! -s "$tmp/eb" ] || fail "backlog sync wrote to standard error: $(cat "$tmp/eb")"

admin POST keys/revoke >/dev/null
ctl stage "third thing" >/dev/null
ctl sync > "$tmp/o2" 2> "$tmp/e2" && fail "sync with a refused key succeeded"
grep -qx "Sync failed: Wisp API answered 401 on /v1/auth/me" "$tmp/e2" || fail "401: $(cat "$tmp/e2")"
ctl status > "$tmp/s2"
grep -q "^Signed out" "$tmp/s2" || fail "not signed out after 401: $(cat "$tmp/s2")"
grep -qx "Waiting to sync: 1" "$tmp/s2" || fail "queue lost after 401: $(cat "$tmp/s2")"
echo ok
