# Sourced by the tests that drive the real app as a user would: reporting, polling, and window
# queries through xdotool on the test's private X display. Expects $tmp, the test's scratch
# directory; the app's stderr goes to $tmp/app.err.

step() { echo "--- $*"; }

# fail MESSAGE: reports MESSAGE with the app's stderr and any further logs named in the array
# fail_logs as FILE:PREFIX, then ends the test.
fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$tmp/app.err:app" ${fail_logs[@]+"${fail_logs[@]}"} ${WISP_TEST_WM_LOG:+"$WISP_TEST_WM_LOG:openbox"}; do
    [ -f "${log%:*}" ] && sed "s/^/${log##*:}: /" "${log%:*}" >&2
  done
  exit 1
}

# wait_for DESCRIPTION COMMAND...: polls until COMMAND succeeds. Up to 30 s: a loaded machine (two
# sanitized GUI tests at once) can be slow to map and focus.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 1 600); do "$@" >/dev/null 2>&1 && return 0; sleep 0.05; done
  fail "timed out waiting until $what"
}

visible() { [ -n "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
hidden() { ! visible "$1"; }
# The window titled $1 is the active one and holds the keyboard focus.
active() {
  [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "$1" ] &&
    [ "$(xdotool getwindowfocus -f getwindowname 2>/dev/null)" = "$1" ]
}

# Starts the app ($wisp) in the background with its stderr in $tmp/app.err, its pid in $app, and
# waits until it says it is ready. Extra arguments go to env(1) before it: NAME=VALUE, -u NAME.
start_app() {
  : >"$tmp/app.err"
  env "$@" WISP_READY_MARKER=1 "$wisp" 2>"$tmp/app.err" 3>&- &
  app=$!
  wait_for "the app is ready" grep -q '^wisp: ready$' "$tmp/app.err"
}
stop_app() {
  kill -TERM "$app"
  wait "$app" 2>/dev/null || true
  app=""
}

# Starts the stand-in server on a free port ($server its pid, $addr its address) and stores a fresh
# key of the user HANDLE as Wisp's credentials, so that the app starts signed in. Needs $standin,
# $wispctl and $tmp.
standin_signed_in() {
  "$standin" --port 0 --admin >"$tmp/address" 2>/dev/null &
  server=$!
  wait_for "the stand-in server answers" test -s "$tmp/address"
  addr=$(head -n1 "$tmp/address")
  local key
  key=$(curl -sf -X POST -H 'Content-Type: application/json' -d "{\"handle\":\"$1\"}" "$addr/_admin/keys" |
    sed -n 's/.*"apiKey":"\([^"]*\)".*/\1/p')
  [ -n "$key" ] || fail "no API key from the stand-in server"
  "$wispctl" invoke credentials_save \
    "{\"credentials\":{\"apiUrl\":\"$addr\",\"apiKey\":\"$key\",\"handle\":\"$1\"}}" >/dev/null
}

# Stages "Wrote the release notes" and commits it (published already, as abc1234, so that no sync
# run changes how it reads), then stages two more lines, one with a pull request link. Needs
# $wispctl and a home.
seed_lines_and_commit() {
  local notes
  notes=$("$wispctl" stage "Wrote the release notes")
  "$wispctl" invoke commit_create_local "{\"commit\": {\"id\": \"c-notes\", \"summary\": \"Wrote the release notes\",
    \"commitType\": \"output\", \"domain\": \"engineering\", \"clientLogIds\": [\"$notes\"]}, \"proofs\": []}" >/dev/null
  "$wispctl" invoke commit_mark_synced '{"id": "c-notes", "shortHash": "abc1234"}' >/dev/null
  "$wispctl" stage "Reviewed the billing migration plan" >/dev/null
  "$wispctl" stage "Fixed the login redirect https://github.com/octo/app/pull/12" >/dev/null
}

# skip_unless_installed DESKTOP PROGRAM...: ends a desktop's test as skipped (status 77) with a line
# naming the first program that is missing.
skip_unless_installed() {
  local desktop=$1 need
  shift
  for need in "$@"; do
    command -v "$need" >/dev/null 2>&1 && continue
    echo "SKIP: $desktop is not installed here ($need is missing); scripts/install-deps --desktops installs it"
    exit 77
  done
}

# app_test_home NAME: a temporary folder $tmp holding Wisp's home, and a clean-up at exit that ends
# the app a test started as $app and removes the folder.
app_test_home() {
  tmp=$(mktemp -d "/tmp/wisp-$1.XXXXXX")
  export WISP_HOME_DIR=$tmp/home
  app=""
  trap app_test_cleanup EXIT
}
app_test_cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
