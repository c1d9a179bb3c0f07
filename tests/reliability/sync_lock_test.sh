#!/usr/bin/env bash
# One sync run at a time across processes: while another process holds the home directory's sync
# lock, wispctl sync waits and sends nothing; once the lock is free its run goes through. A run that
# is killed leaves no lock behind.
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
B=${WISP_TEST_BINARY_DIR:?}
tmp=$(mktemp -d /tmp/wisp-sync-lock.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

"$B/tools/standin-server/standin-server" --port 0 --admin > "$tmp/address" 2>/dev/null & pids+=($!)
wait_for "the stand-in server is up" test -s "$tmp/address"
addr=$(head -n1 "$tmp/address")

export WISP_HOME_DIR=$tmp/home WISP_KEYCHAIN_SERVICE=wisp-sync-lock-$$ XDG_RUNTIME_DIR=$tmp/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
# In the foreground only: a job in the background runs the binary itself, so that $! is wispctl.
ctl() { "$B/src/cli/wispctl" "$@"; }
admin() { curl -sf -X "$1" "$addr/_admin/$2" -H 'Content-Type: application/json' -d "${3:-{\}}"; }
v1_requests() { admin GET requests | grep -o '"path":"/v1/[^"]*"' | wc -l; }

key=$(admin POST keys | sed -n 's/.*"apiKey":"\([^"]*\)".*/\1/p')
ctl invoke credentials_save "{\"credentials\":{\"apiUrl\":\"$addr\",\"apiKey\":\"$key\",\"handle\":\"sam\"}}" >/dev/null
ctl stage "first thing" >/dev/null
ctl stage "second thing" >/dev/null
lock=$WISP_HOME_DIR/sync.lock

echo "--- another holder: the run waits and sends nothing"
exec 9>"$lock"
flock 9
"$B/src/cli/wispctl" sync > "$tmp/out" 2> "$tmp/err" & sync_pid=$!; pids+=($sync_pid)
wait_for "wispctl says it waits" grep -q "^Waiting for the sync run under way to end$" "$tmp/out"
[ "$(v1_requests)" -eq 0 ] || fail "the waiting run sent requests"
kill -0 "$sync_pid" || fail "wispctl gave up at once"
flock -u 9
exec 9>&-
wait "$sync_pid" || fail "the run failed once the lock was free: $(cat "$tmp/out" "$tmp/err")"
grep -qx "Synced: 2 entries and commits sent." "$tmp/out" || fail "sync output: $(cat "$tmp/out")"

echo "--- the run holds the lock while it runs, and a killed run frees it"
admin POST faults '{"method":"GET","path":"/v1/auth/me","delayMs":5000,"times":1}' >/dev/null
"$B/src/cli/wispctl" sync > "$tmp/out2" 2>&1 & sync_pid=$!; pids+=($sync_pid)
wait_for "the run holds the lock" bash -c "! flock -n '$lock' true"
kill -9 "$sync_pid"
wait "$sync_pid" 2>/dev/null || true
flock -n "$lock" true || fail "the killed run left the lock taken"
admin DELETE faults >/dev/null
ctl sync > "$tmp/out3" 2>&1 || fail "the run after the kill failed: $(cat "$tmp/out3")"
grep -qx "Waiting for the sync run under way to end" "$tmp/out3" &&
  fail "the run after the kill waited for a lock nobody held: $(cat "$tmp/out3")"
echo ok
