#!/usr/bin/env bash
# The real app on a private X display and keyring, signed in against a real stand-in server: a line
# staged from the quick bar is in the main window's list when that window is shown next (read as a
# screen reader reads it) with every row's controls as push buttons that press as a click does,
# wispctl sync asks the running app and reports how its run settled, and an open dialog keeps the
# keyboard when the user switches to another application and back.
# Usage: main_process_test.sh WISP WISPCTL STANDIN ATSPI_NAMES
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 standin=$3 names=$4
tmp=$(mktemp -d /tmp/wisp-main-test.XXXXXX)
export WISP_HOME_DIR=$tmp/home WISP_KEYCHAIN_SERVICE=wisp-main-test-$$
app="" server="" other=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$other" ] && kill "$other" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT
# grep reads to the end (no -q): a pipe closed early would fail the dump under pipefail.
listed() { /usr/bin/python3 "$names" dump wisp "Staged steps" | grep -F "$1" >/dev/null; }

standin_signed_in sam

# The browser that xdg-open starts: it only notes the address.
printf '#!/bin/sh\necho "$1" >>"%s"\n' "$tmp/opened" >"$tmp/browser"
chmod +x "$tmp/browser"
actions() { /usr/bin/python3 "$names" actions wisp "$1"; }
press() { /usr/bin/python3 "$names" press wisp "$1" || fail "could not press $1"; }

step "the app starts signed in"
start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 BROWSER="$tmp/browser"

step "a line staged from the quick bar"
"$wispctl" show quick
wait_for "the quick bar has focus" active "Quick stage"
xdotool type --delay 5 "Shipped the staged list from the bar"
xdotool key Return
wait_for "the quick bar hides after staging" bash -c "! xdotool search --onlyvisible --name '^Quick stage\$'"
"$wispctl" show quick
wait_for "the quick bar has focus again" active "Quick stage"
xdotool type --delay 5 "Fixed login https://github.com/octo/app/pull/7"
xdotool key Return
wait_for "the quick bar hides again" bash -c "! xdotool search --onlyvisible --name '^Quick stage\$'"

step "is in the main window's list when it is shown next"
"$wispctl" show main
wait_for "the main window is shown" visible "Wisp"
wait_for "the line is listed" listed "Shipped the staged list from the bar"
listed 'Include "Shipped the staged list from the bar"' || fail "no include box for the line"

step "every row's controls are push buttons with a Press action that does what a click does"
wait_for "the linked line is listed" listed 'push button: Open octo/app#7'
for line in "Shipped the staged list from the bar" "Fixed login"; do
  for verb in Edit Remove; do
    listed "push button: $verb \"$line\"" || fail "no $verb button for $line"
    [ "$(actions "$verb \"$line\"")" = "push button: Press" ] || fail "$verb \"$line\": $(actions "$verb \"$line\"")"
  done
done
[ "$(actions "Open octo/app#7")" = "push button: Press" ] || fail "Open: $(actions "Open octo/app#7")"
press "Open octo/app#7"
wait_for "the browser opens the pull request" grep -qx "https://github.com/octo/app/pull/7" "$tmp/opened"
press 'Edit "Fixed login"'
wait_for "the inline editor opens" listed "Edit staged step"
press "Cancel editing"
wait_for "the inline editor closes" bash -c "! /usr/bin/python3 '$names' dump wisp 'Staged steps' | grep -F 'Edit staged step' >/dev/null"
press 'Remove "Fixed login"'
wait_for "the removed line leaves the list" bash -c "! /usr/bin/python3 '$names' dump wisp 'Staged steps' | grep -F 'Fixed login' >/dev/null"
[ "$("$wispctl" invoke queue_list_staged | grep -c 'Fixed login')" = 0 ] || fail "the removed line is still staged"

step "wispctl sync asks the running app and reports how its run settled"
"$wispctl" sync >"$tmp/sync.out" 2>"$tmp/sync.err" || fail "wispctl sync failed: $(cat "$tmp/sync.out" "$tmp/sync.err")"
grep -qx "The Wisp app is running; it syncs now." "$tmp/sync.out" || fail "sync did not go to the app: $(cat "$tmp/sync.out")"
grep -q "^Synced: [0-9]* entries and commits sent.$" "$tmp/sync.out" || fail "sync result: $(cat "$tmp/sync.out")"
[ "$("$wispctl" invoke queue_pending_count)" = 0 ] || fail "entries still waiting after the sync"
curl -sf "$addr/_admin/state" | grep -q "Shipped the staged list from the bar" || fail "the line is not on the server"

step "an open dialog keeps the keyboard when the user comes back from another application"
reads() { /usr/bin/python3 "$names" dump wisp | grep -F "$1" >/dev/null; }
not_active() { [ "$(xdotool getactivewindow 2>/dev/null)" != "$1" ]; }
"$wispctl" show main
wait_for "the main window has focus" active "Wisp"
# A popup menu is a window of its own (and not in the application's accessible tree).
our_windows() { xdotool search --onlyvisible --classname wisp 2>/dev/null | wc -l; }
more_windows() { [ "$(our_windows)" -gt "$1" ]; }
before=$(our_windows)
/usr/bin/python3 "$names" press wisp "Proof" || fail "no Proof button"
# The menu opens with its first item, "Link to the work", lit.
wait_for "the proof menu is open" more_windows "$before"
xdotool key Return
wait_for "the link dialog is open" reads "dialog: Add a link"
xdotool type --delay 5 "https://exa"
main_id=$(xdotool search --onlyvisible --name '^Wisp$' | head -n1)
xmessage -name other-app "Another application" &
other=$!
wait_for "the other application is mapped" xdotool search --onlyvisible --classname other-app
xdotool windowactivate "$(xdotool search --onlyvisible --classname other-app | head -n1)"
wait_for "the other application is active" not_active "$main_id"
xdotool windowactivate "$main_id"
wait_for "the main window is active again" active "Wisp"
xdotool type --delay 5 "mple.com/proof"
xdotool key Return
# The link went into the dialog and was attached; nothing was typed or staged under it.
wait_for "the link is attached" reads "Link: example.com"
if "$wispctl" list --json | grep -F "mple.com" >/dev/null; then fail "the link was staged from under the dialog"; fi
kill "$other" 2>/dev/null || true
echo ok
