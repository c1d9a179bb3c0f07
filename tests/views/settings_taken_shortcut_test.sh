#!/usr/bin/env bash
# A window manager that keeps Alt+Space and the other default quick keys
# (tests/views/fixtures/openbox-alt-space.xml): the first start cannot take it, and says so where the user looks: one desktop notification naming the
# binding and the reason, whose click opens Settings, and the error line at the top of the
# Shortcuts section (read over AT-SPI). Runs under tests/support/with-x11-keyring.
# Usage: settings_taken_shortcut_test.sh WISP WISPCTL FAKE_NOTIFIER SHORTCUT_GRABBER
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 notifier=$3 grabber=$4
here=$(cd "$(dirname "$0")" && pwd)
atspi() { /usr/bin/python3 "$here/atspi_tool.py" "$@"; }
tmp=$(mktemp -d /tmp/wisp-taken-test.XXXXXX)
fail_logs=("$tmp/notify.out:notifier")
export WISP_HOME_DIR=$tmp/home QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 WISP_COLOR_SCHEME=light
app="" notify_pid=""
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  [ -n "$notify_pid" ] && kill "$notify_pid" 2>/dev/null || true
  exec 4>&- 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# Whether another client can take Alt+Space now (the window manager grabs it shortly after it
# announces itself).
alt_space_free() { "$grabber" 8 0x20 </dev/null >/dev/null; }
alt_space_held() { ! alt_space_free; }

step "a desktop notification service and the real app, with Alt+Space held by the window manager"
wait_for "the window manager holds Alt+Space" alt_space_held
mkfifo "$tmp/notify.in"
"$notifier" <"$tmp/notify.in" >"$tmp/notify.out" 2>&1 &
notify_pid=$!
exec 4>"$tmp/notify.in"
wait_for "the notification service is up" grep -q '^ready$' "$tmp/notify.out"
atspi start # the accessibility bus, before the app looks for it
start_app

status=$("$wispctl" invoke shortcuts_get)
case "$status" in
  *'"error":"Alt+Space could not be registered; another app may be using it. ('*) ;;
  *) fail "shortcuts_get answered $status" ;;
esac

step "one notification names the binding, the reason and what to do"
wait_for "a notification arrives" grep -q '^notify ' "$tmp/notify.out"
line=$(grep '^notify ' "$tmp/notify.out")
case "$line" in
  *"Alt+Space could not be registered; another app may be using it. ("*"Open Settings to choose another shortcut."*) ;;
  *) fail "the notification reads: $line" ;;
esac
[ "$(grep -c '^notify ' "$tmp/notify.out")" = 1 ] || fail "more than one notification"

step "resuming the shortcuts fails again, and tells nobody twice"
if "$wispctl" invoke shortcuts_pause '{"paused":false}' >/dev/null 2>&1; then fail "resuming took Alt+Space"; fi
"$wispctl" invoke shortcuts_get >/dev/null

step "clicking it opens Settings, whose error line names Alt+Space"
id=$(echo "$line" | sed 's/^notify \([0-9]*\).*/\1/')
echo "click $id" >&4
wait_for "the main window shows" visible "Wisp"
atspi wait-text Wisp "Alt+Space could not be registered; another app may be using it." 20 >/dev/null ||
  fail "the Settings page shows no error line naming Alt+Space"
atspi wait-text Wisp "Change the Quick stage shortcut, now Alt + Space" 5 >/dev/null ||
  fail "the Settings page is not the one shown"
[ "$(grep -c '^notify ' "$tmp/notify.out")" = 1 ] || fail "the failed resume notified again"

stop_app
echo "all steps passed"
