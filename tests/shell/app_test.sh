#!/usr/bin/env bash
# The real app on a private X display (tests/support/with-x11): windows, tray, close-hides, single
# instance and wispctl's remote control. Usage: app_test.sh WISP WISPCTL tray|no-tray
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 mode=$3
tmp=$(mktemp -d /tmp/wisp-app-test.XXXXXX)
export WISP_HOME_DIR=$tmp/home
app=""
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

alive() { kill -0 "$app" 2>/dev/null; }

# Waits for the app to end and checks its exit status.
ended_with() {
  local want=$1 status=0
  wait_for "the app has ended" bash -c "! kill -0 $app"
  wait "$app" || status=$?
  app=""
  [ "$status" -eq "$want" ] || fail "the app ended with $status, expected $want"
}

tray_panel() { xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}'; }
# Our icon window inside the tray host's panel, as an X window id in hex.
tray_icon() {
  local panel tree hex
  panel=$(tray_panel)
  [ -n "$panel" ] || return 1
  tree=$(xwininfo -tree -id "$panel")
  for w in $(xdotool search --onlyvisible --classname wisp 2>/dev/null); do
    hex=$(printf '0x%x' "$w")
    grep -q "^ *$hex " <<<"$tree" && { echo "$hex"; return 0; }
  done
  return 1
}
our_windows() { xdotool search --onlyvisible --classname wisp 2>/dev/null | wc -l; }

step "start: nothing is mapped"
start_app
hidden "Wisp" || fail "the main window is mapped at start"
hidden "Quick stage" || fail "the quick bar is mapped at start"
if [ "$mode" = tray ]; then
  step "the tray icon is embedded in the tray host"
  wait_for "the tray holds our icon" tray_icon
fi

step "wispctl show main: shown with focus"
"$wispctl" show main
wait_for "the main window is shown" visible "Wisp"
wait_for "the main window has focus" active "Wisp"

step "closing through the window manager hides the main window, the app lives on"
xdotool key alt+F4
wait_for "the main window is hidden" hidden "Wisp"
alive || fail "the app ended on close"

step "window_show brings it back; window_hide hides the calling window"
[ "$("$wispctl" invoke window_show '{"label":"main"}')" = null ] || fail "window_show did not answer null"
wait_for "the main window is shown again" visible "Wisp"
wait_for "the main window has focus again" active "Wisp"
"$wispctl" invoke window_hide --window main >/dev/null
wait_for "window_hide hides main" hidden "Wisp"

step "wispctl show quick: placed on the work area, focused, main hidden"
"$wispctl" show main
wait_for "main shown" visible "Wisp"
"$wispctl" show quick
wait_for "the quick bar is shown" visible "Quick stage"
wait_for "the quick bar has focus" active "Quick stage"
hidden "Wisp" || fail "showing the quick bar left the main window shown"
read -r wx wy ww wh < <(xprop -root _NET_WORKAREA | sed 's/.*= //; s/,//g' | awk '{print $1, $2, $3, $4}')
want_x=$((wx + (ww - 672) / 2))
want_y=$(awk -v y="$wy" -v h="$wh" 'BEGIN { v = y + 0.72 * h + 84 - 600; if (v < y) v = y; printf "%d", (v < 0 ? -int(-v + 0.5) : int(v + 0.5)) }')
geometry=$(xdotool search --onlyvisible --name '^Quick stage$' getwindowgeometry --shell | tr '\n' ' ')
case "$geometry" in
  *"X=$want_x Y=$want_y WIDTH=672 HEIGHT=600"*) ;;
  *) fail "quick bar geometry $geometry, expected $want_x,$want_y 672x600" ;;
esac
xprop -id "$(xdotool search --onlyvisible --name '^Quick stage$' | head -1)" _NET_WM_STATE _NET_WM_DESKTOP >"$tmp/state"
grep -q '_NET_WM_STATE_ABOVE' "$tmp/state" || fail "the quick bar is not kept above: $(cat "$tmp/state")"
grep -q '_NET_WM_STATE_SKIP_TASKBAR' "$tmp/state" || fail "the quick bar is in the task bar: $(cat "$tmp/state")"
grep -q '_NET_WM_DESKTOP(CARDINAL) = 4294967295' "$tmp/state" || fail "the quick bar is not on all workspaces"

step "wispctl toggle: a focused window hides, a hidden one shows"
"$wispctl" toggle quick
wait_for "the focused quick bar hides" hidden "Quick stage"
"$wispctl" toggle main
wait_for "toggle shows main" visible "Wisp"
wait_for "main has focus" active "Wisp"
"$wispctl" toggle main
wait_for "toggle hides focused main" hidden "Wisp"

step "a second launch shows the first one's main window and exits 0"
timeout 20 "$wisp" 2>"$tmp/second.err" || fail "the second launch failed: $(cat "$tmp/second.err")"
wait_for "the second launch showed main" visible "Wisp"
alive || fail "the first app ended"

step "wispctl show settings, history and bad labels"
"$wispctl" show quick
wait_for "quick shown" visible "Quick stage"
"$wispctl" show settings
wait_for "settings shows main" visible "Wisp"
wait_for "settings hides quick" hidden "Quick stage"
"$wispctl" show quick
wait_for "quick shown again" visible "Quick stage"
"$wispctl" show history || fail "wispctl show history failed"
wait_for "history shows main" visible "Wisp"
wait_for "history hides quick" hidden "Quick stage"
if "$wispctl" show sideways 2>"$tmp/bad.err"; then fail "wispctl show accepted an unknown window"; fi
if "$wispctl" toggle settings 2>>"$tmp/bad.err"; then fail "wispctl toggle accepted settings"; fi

if [ "$mode" = tray ]; then
  step "Quit Wisp in the tray menu ends the app with status 0"
  read -r ix iy < <(xwininfo -id "$(tray_icon)" |
    awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} /Height/ {h=$NF}
         END {print x + int(w / 2), y + int(h / 2)}')
  "$wispctl" invoke window_hide --window main >/dev/null
  wait_for "main hidden" hidden "Wisp"
  menu_open() { [ "$(our_windows)" -gt "$before" ]; }
  # A click that reaches the icon before the tray host has settled its embedding is lost, as it
  # would be for a person; click again then, as a person would.
  opened=""
  for _ in 1 2 3; do
    before=$(our_windows)
    xdotool mousemove "$ix" "$iy" click 1
    for _ in $(seq 1 100); do
      menu_open && { opened=1; break; }
      sleep 0.05
    done
    [ -n "$opened" ] && break
  done
  [ -n "$opened" ] || fail "timed out waiting until the tray menu opens on a left click"
  xdotool key Up Return
  ended_with 0
else
  step "SIGTERM ends the app normally"
  kill -TERM "$app"
  ended_with 0
fi

step "wispctl with no app says so and fails"
if "$wispctl" toggle quick 2>"$tmp/none.err"; then fail "wispctl toggle succeeded with no app"; fi
grep -qx 'Wisp is not running.' "$tmp/none.err" || fail "unexpected message: $(cat "$tmp/none.err")"
if "$wispctl" invoke shortcuts_get 2>"$tmp/none.err" >/dev/null; then fail "invoke succeeded with no app"; fi
grep -qx 'Wisp is not running.' "$tmp/none.err" || fail "unexpected message: $(cat "$tmp/none.err")"

step "an app that died leaves a stale socket, which the next start takes over"
if [ "$mode" = no-tray ]; then
  # ...and a home directory that cannot hold the database does not stop the start either.
  : >"$tmp/not-a-directory"
  export WISP_HOME_DIR=$tmp/not-a-directory/home
fi
start_app
kill -9 "$app"
wait "$app" 2>/dev/null || true
app=""
start_app
"$wispctl" show main
wait_for "the new app answers" visible "Wisp"
"$wispctl" invoke shortcuts_get >"$tmp/status" || fail "shortcuts_get failed"
grep -q '"quick":"Alt+Space","main":"CommandOrControl+Shift+L"' "$tmp/status" ||
  fail "unexpected shortcuts: $(cat "$tmp/status")"
kill -TERM "$app"
ended_with 0

step "a lock file left empty by an app killed as it took the lock does not hold up the next start"
lock_dir=/tmp/io.wispapp.Wisp-$(id -u)
case "${XDG_RUNTIME_DIR:-}" in /*) lock_dir=$XDG_RUNTIME_DIR/io.wispapp.Wisp ;; esac
: >"$lock_dir/instance.lock"
touch -d '-5 seconds' "$lock_dir/instance.lock"
start_app
"$wispctl" show main
wait_for "the app started over the empty lock answers" visible "Wisp"
kill -TERM "$app"
ended_with 0
echo "all steps passed"
