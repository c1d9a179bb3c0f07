#!/usr/bin/env bash
# Recording a new quick-stage shortcut in Settings really re-binds it: the new keys show the bar,
# the old ones are let go, and the binding survives a restart. The Change button is pressed over
# AT-SPI, the keys come from xdotool. Runs under tests/support/with-x11-keyring.
# Usage: settings_rebind_test.sh WISP WISPCTL SHORTCUT_GRABBER
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 grabber=$3
here=$(cd "$(dirname "$0")" && pwd)
atspi() { /usr/bin/python3 "$here/atspi_tool.py" "$@"; }
tmp=$(mktemp -d /tmp/wisp-rebind-test.XXXXXX)
export WISP_HOME_DIR=$tmp/home QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
app=""
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Whether another client can take a combination now, i.e. nobody holds it.
ALT=8 CTRL=4 SPACE=0x20 KEY_J=0x6a
is_free() { "$grabber" "$1" "$2" </dev/null >/dev/null; }
quick_binding() { "$wispctl" invoke shortcuts_get | sed 's/.*"quick":"\([^"]*\)".*/\1/'; }


step "the app takes Alt+Space"
atspi start
start_app
[ "$(quick_binding)" = "Alt+Space" ] || fail "the quick binding is $(quick_binding)"
is_free "$ALT" "$SPACE" && fail "Alt+Space is not held"

step "Change, then Ctrl+Alt+J in the Settings page"
"$wispctl" show settings
wait_for "Settings has the focus" active "Wisp"
atspi press Wisp "Change the Quick stage shortcut, now Alt + Space" 20 || fail "no Change button"
atspi wait-text Wisp "Cancel recording the Quick stage shortcut" 10 >/dev/null || fail "recording did not start"
is_free "$ALT" "$SPACE" || fail "Alt+Space is still held while recording"
xdotool key ctrl+alt+j
wait_for "the new binding is applied" sh -c "[ \"\$('$wispctl' invoke shortcuts_get | sed 's/.*\"quick\":\"\\([^\"]*\\)\".*/\\1/')\" = CommandOrControl+Alt+J ]"
atspi wait-text Wisp "Change the Quick stage shortcut, now Ctrl + Alt + J" 10 >/dev/null ||
  fail "the row does not show the new keys"
[ "$("$wispctl" invoke settings_get '{"key":"shortcut.quick"}')" = '"CommandOrControl+Alt+J"' ] ||
  fail "the binding was not stored"

step "the new keys show the bar, the old ones are let go"
is_free "$ALT" "$SPACE" || fail "Alt+Space is still held"
is_free $((CTRL | ALT)) "$KEY_J" && fail "Ctrl+Alt+J is not held"
xdotool key ctrl+alt+j
wait_for "the new keys show the quick bar" active "Quick stage"
xdotool key ctrl+alt+j
wait_for "and hide it again" hidden "Quick stage"
xdotool key alt+space
is_free "$ALT" "$SPACE" || fail "Alt+Space was taken back"
hidden "Quick stage" || fail "Alt+Space still shows the bar"

step "the binding survives a restart"
stop_app
start_app
[ "$(quick_binding)" = "CommandOrControl+Alt+J" ] || fail "after a restart the quick binding is $(quick_binding)"
xdotool key ctrl+alt+j
wait_for "the saved keys show the quick bar" active "Quick stage"
stop_app
echo "all steps passed"
