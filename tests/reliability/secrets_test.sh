#!/usr/bin/env bash
# After a sign-in and a sync, the API key is in the keychain and nowhere else: in no file under the
# home directories, no database row, no line of the stand-in server's logs, no output of wispctl
# signin, status or sync, and no process's arguments while they run.
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
B=${WISP_TEST_BINARY_DIR:?}
tmp=$(mktemp -d /tmp/wisp-secrets.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

"$B/tools/standin-server/standin-server" --port 0 --admin --verbose --device-interval 1 \
  > "$tmp/address" 2> "$tmp/server.log" & pids+=($!)
wait_for "the stand-in server is up" test -s "$tmp/address"
addr=$(head -n1 "$tmp/address")

export WISP_HOME_DIR=$tmp/home WISP_KEYCHAIN_SERVICE=wisp-secrets-$$ XDG_RUNTIME_DIR=$tmp/run
unset DISPLAY WAYLAND_DISPLAY
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
ctl() { "$B/src/cli/wispctl" "$@"; }
admin() { curl -sf -X "$1" "$addr/_admin/$2" -H 'Content-Type: application/json' -d "${3:-{\}}"; }

# Every process's arguments, sampled until the file $1 exists.
watch_arguments() {
  until [ -e "$1" ]; do
    cat /proc/[0-9]*/cmdline 2>/dev/null | tr '\0' ' ' >> "$tmp/arguments" || true
    echo >> "$tmp/arguments"
    sleep 0.02
  done
}
watch_arguments "$tmp/done" & watcher=$!; pids+=($watcher)

echo "--- sign in through the device flow"
"$B/src/cli/wispctl" signin --server "$addr" > "$tmp/signin.out" 2>&1 & signin=$!; pids+=($signin)
wait_for "the code is shown" grep -q "^Your code: " "$tmp/signin.out"
admin POST device/approve >/dev/null
wait "$signin" || fail "sign-in failed: $(cat "$tmp/signin.out")"
key=$(secret-tool lookup service "$WISP_KEYCHAIN_SERVICE" account credentials |
      sed -n 's/.*"apiKey":"\([^"]*\)".*/\1/p')
[ ${#key} -ge 16 ] || fail "no key in the keychain"

echo "--- stage, commit with a file, sync"
id=$(ctl stage "shipped the thing")
printf 'proof bytes' > "$tmp/proof.txt"
path=$(ctl invoke proof_file_store --body "$tmp/proof.txt" --header x-file-name=proof.txt --header x-unique=p1 |
       sed 's/^"\(.*\)"$/\1/')
ctl invoke commit_create_local "{\"commit\":{\"id\":\"c1\",\"summary\":\"Shipped\",\"commitType\":\"output\",
  \"clientLogIds\":[\"$id\"]},\"proofs\":[{\"id\":\"p1\",\"kind\":\"file\",\"filePath\":\"$path\",
  \"fileName\":\"proof.txt\"}]}" >/dev/null
ctl status > "$tmp/status.out" 2>&1
ctl sync > "$tmp/sync.out" 2>&1 || fail "sync failed: $(cat "$tmp/sync.out")"
grep -qx "Synced: 2 entries and commits sent." "$tmp/sync.out" || fail "sync: $(cat "$tmp/sync.out")"
ctl status >> "$tmp/status.out" 2>&1
touch "$tmp/done"
wait "$watcher" 2>/dev/null || true
admin GET requests > "$tmp/requests.json"
[ "$(grep -c '"/v1/firms/northwind/commits"' "$tmp/requests.json")" -eq 1 ] || fail "the commit was not sent"

echo "--- the key is nowhere but the keychain"
leaks=$(grep -rlaF -- "$key" "$HOME" "$WISP_HOME_DIR" "$tmp/server.log" "$tmp/requests.json" \
          "$tmp/signin.out" "$tmp/status.out" "$tmp/sync.out" "$tmp/arguments" 2>/dev/null || true)
[ -z "$leaks" ] || fail "the key shows up in: $leaks"
sqlite3 "$WISP_HOME_DIR/queue.sqlite" .dump > "$tmp/dump.sql"
grep -qF -- "$key" "$tmp/dump.sql" && fail "the key is in the database"
[ -s "$tmp/arguments" ] || fail "no process arguments were sampled"
echo ok
