#!/usr/bin/env bash
# The real app's global shortcuts on a private X display (tests/support/with-x11): xdotool presses
# the combinations, shortcut_grabber plays another application holding one, wispctl drives the
# shortcut commands. Usage: shortcuts_app_test.sh WISP WISPCTL SHORTCUT_GRABBER
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 grabber=$3
tmp=$(mktemp -d /tmp/wisp-shortcuts-test.XXXXXX)
export WISP_HOME_DIR=$tmp/home
app="" holder="" other=""
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
  [ -n "$other" ] && kill "$other" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# The window manager calls it active and the X server has given it the input focus, so the app has
# been told before any key pressed from now on reaches it.


# X modifier masks and keysyms for the grabber.
ALT=8 CTRL=4 SHIFT=1 SPACE=0x20 KEY_J=0x6a KEY_K=0x6b KEY_L=0x6c
# Whether another client can take a combination now, i.e. nobody holds it.
is_free() { "$grabber" "$1" "$2" </dev/null >/dev/null; }
# Another client holds a combination until release_held.
hold() {
  mkfifo "$tmp/hold.in"
  "$grabber" "$1" "$2" <"$tmp/hold.in" >"$tmp/hold.out" &
  holder=$!
  exec 3>"$tmp/hold.in"
  wait_for "the other client holds the combination" grep -q '^grabbed$' "$tmp/hold.out"
}
release_held() {
  exec 3>&-
  wait "$holder" 2>/dev/null || true
  holder=""
  rm -f "$tmp/hold.in"
}
expect_status() {
  local got
  got=$("$wispctl" invoke shortcuts_get) || fail "shortcuts_get failed"
  [ "$got" = "$1" ] || fail "shortcuts_get answered $got, expected $1"
}
# invoke_fails COMMAND JSON MESSAGE: the command answers exactly that error text.
invoke_fails() {
  if "$wispctl" invoke "$1" "$2" >/dev/null 2>"$tmp/invoke.err"; then fail "$1 $2 succeeded"; fi
  [ "$(cat "$tmp/invoke.err")" = "$3" ] || fail "$1 answered '$(cat "$tmp/invoke.err")', expected '$3'"
}
taken=" could not be registered; another app may be using it. (the desktop reports it as taken)"
defaults='{"quick":"Alt+Space","main":"CommandOrControl+Shift+L","error":null}'

step "start with no saved settings: the defaults, no error"
start_app
expect_status "$defaults"

step "Alt+Space over the main window: the quick bar comes up placed and focused, main hides"
"$wispctl" show main
wait_for "main shown" active "Wisp"
xdotool key alt+space
wait_for "the quick bar is shown" visible "Quick stage"
wait_for "the quick bar has focus" active "Quick stage"
hidden "Wisp" || fail "the main window stayed shown"
read -r wx wy ww wh < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')
want_x=$((wx + (ww - 672) / 2))
want_y=$(awk -v y="$wy" -v h="$wh" 'BEGIN { v = y + 0.72 * h + 84 - 600; if (v < y) v = y; printf "%d", int(v + 0.5) }')
geometry=$(xdotool search --onlyvisible --name '^Quick stage$' getwindowgeometry --shell | tr '\n' ' ')
case "$geometry" in
  *"X=$want_x Y=$want_y WIDTH=672 HEIGHT=600"*) ;;
  *) fail "quick bar geometry $geometry, expected $want_x,$want_y 672x600" ;;
esac

step "Alt+Space while the bar has focus hides it"
xdotool key alt+space
wait_for "the quick bar hides" hidden "Quick stage"

step "another window taking focus hides the bar; Alt+Space brings it back focused"
xdotool key alt+space
wait_for "the quick bar has focus" active "Quick stage"
xmessage -name other -title "Other app" "another application" &
other=$!
wait_for "the other window is mapped" visible "Other app"
xdotool search --onlyvisible --name '^Other app$' windowactivate
wait_for "the other window has focus" active "Other app"
# The quick bar hides itself when it loses focus (switching apps dismisses it).
wait_for "the quick bar hides when another window takes focus" hidden "Quick stage"
xdotool key alt+space
wait_for "the quick bar has focus again" active "Quick stage"
kill "$other"; wait "$other" 2>/dev/null || true; other=""

step "Ctrl+Shift+L toggles the main window"
xdotool key ctrl+shift+l
wait_for "main shown with focus" active "Wisp"
hidden "Quick stage" || fail "the quick bar stayed shown beside the main window"
xdotool key ctrl+shift+l
wait_for "main hidden" hidden "Wisp"

step "shortcuts_apply refuses bad pairs with the exact messages"
invoke_fails shortcuts_apply '{"quick":"Ctrl+Shift+Q","main":"Control+shift+q"}' \
  "Quick stage and Open Wisp need different shortcuts."
invoke_fails shortcuts_apply '{"quick":"Ctrl+A+B","main":"Alt+M"}' \
  'Quick stage: "Ctrl+A+B" is not a shortcut Wisp can use.'
invoke_fails shortcuts_apply '{"quick":"Alt+Space","main":"F5"}' \
  "Open Wisp: add Cmd, Ctrl, Option or Alt to the shortcut."
expect_status "$defaults"

step "shortcuts_apply registers, stores and answers the new pair"
applied='{"quick":"ctrl+alt+k","main":"CommandOrControl+Shift+L","error":null}'
[ "$("$wispctl" invoke shortcuts_apply '{"quick":"ctrl+alt+k","main":"CommandOrControl+Shift+L"}')" = "$applied" ] ||
  fail "shortcuts_apply did not answer $applied"
[ "$("$wispctl" invoke settings_get '{"key":"shortcut.quick"}')" = '"ctrl+alt+k"' ] || fail "the quick binding was not stored"
is_free "$ALT" "$SPACE" || fail "Alt+Space is still held after the apply"
xdotool key ctrl+alt+k
wait_for "the new quick shortcut shows the bar" active "Quick stage"
xdotool key ctrl+alt+k
wait_for "and hides it again" hidden "Quick stage"

step "an apply that another app blocks restores the previous pair"
hold $((CTRL | ALT)) "$KEY_J"
invoke_fails shortcuts_apply '{"quick":"Alt+Q","main":"Ctrl+Alt+J"}' "Ctrl+Alt+J$taken"
release_held
expect_status "$applied"
xdotool key ctrl+alt+k
wait_for "the previous quick shortcut still works" active "Quick stage"
xdotool key ctrl+alt+k
wait_for "quick hidden" hidden "Quick stage"

step "shortcuts_pause releases both and resumes the registry's pair"
[ "$("$wispctl" invoke shortcuts_pause '{"paused":true}')" = null ] || fail "pause did not answer null"
is_free $((CTRL | ALT)) "$KEY_K" || fail "the quick shortcut is held while paused"
is_free $((CTRL | SHIFT)) "$KEY_L" || fail "the main shortcut is held while paused"
[ "$("$wispctl" invoke shortcuts_pause '{"paused":false}')" = null ] || fail "resume did not answer null"
xdotool key ctrl+alt+k
wait_for "the quick shortcut works after resuming" active "Quick stage"
xdotool key ctrl+alt+k
wait_for "quick hidden" hidden "Quick stage"

step "a restart registers the saved pair"
stop_app
start_app
expect_status "$applied"
xdotool key ctrl+alt+k
wait_for "the saved quick shortcut works" active "Quick stage"
stop_app

step "a saved pair that names one hot key twice is replaced by both defaults"
"$wispctl" invoke settings_set '{"key":"shortcut.quick","value":"Alt+Space"}' >/dev/null
"$wispctl" invoke settings_set '{"key":"shortcut.main","value":"Option+Space"}' >/dev/null
start_app
expect_status "$defaults"
xdotool key alt+space
wait_for "Alt+Space works again" active "Quick stage"
stop_app

step "Alt+Space held by another app at start: nothing registered, the error reported, main still opens"
hold "$ALT" "$SPACE"
start_app
expect_status "{\"quick\":\"Alt+Space\",\"main\":\"CommandOrControl+Shift+L\",\"error\":\"Alt+Space$taken\"}"
is_free $((CTRL | SHIFT)) "$KEY_L" || fail "Ctrl+Shift+L was registered although Alt+Space failed"
"$wispctl" show main
wait_for "wispctl show main still opens the main window" active "Wisp"

step "resuming after the other app let go registers the pair but keeps the start error"
release_held
[ "$("$wispctl" invoke shortcuts_pause '{"paused":false}')" = null ] || fail "resume did not answer null"
xdotool key alt+space
wait_for "Alt+Space works after resuming" active "Quick stage"
expect_status "{\"quick\":\"Alt+Space\",\"main\":\"CommandOrControl+Shift+L\",\"error\":\"Alt+Space$taken\"}"
stop_app
echo "all steps passed"
