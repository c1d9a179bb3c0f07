#!/usr/bin/env bash
# The real app in a Wayland session whose desktop portal offers global shortcuts: a fake portal on
# a private D-Bus session (tests/support/with-dbus) and Xvfb standing in for XWayland
# (tests/support/with-x11). The app runs its windows through XWayland, binds both shortcuts through
# the portal, and the portal's activations show the windows, also after the portal closed the
# session and after the portal itself was restarted.
# Usage: portal_app_test.sh WISP WISPCTL FAKE_PORTAL
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 fake=$3
tmp=$(mktemp -d /tmp/wisp-portal-app-test.XXXXXX)
export WISP_HOME_DIR=$tmp/home
app="" portal_pid=""
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  [ -n "$portal_pid" ] && kill "$portal_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

portal() {
  dbus-send --session --print-reply --dest=org.freedesktop.portal.Desktop /org/freedesktop/portal/desktop \
    "io.wispapp.FakePortal.$1" "${@:2}"
}
binds() { [ "$(portal Calls | grep -c '"BindShortcuts ')" -ge "$1" ]; }

step "the portal and the app start in a Wayland session"
"$fake" >"$tmp/portal.out" 2>"$tmp/portal.err" &
portal_pid=$!
wait_for "the fake portal is ready" grep -q '^ready$' "$tmp/portal.out"
start_app -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=wayland-wisp-test

step "both shortcuts are bound through the portal and shortcuts_get reports the grant"
wait_for "the desktop answered" sh -c "'$wispctl' invoke shortcuts_get | grep -q granted"
got=$("$wispctl" invoke shortcuts_get)
want='{"quick":"Alt+Space","main":"CommandOrControl+Shift+L","error":null,"granted":{"quick":"ALT+space","main":"CTRL+SHIFT+l"}}'
[ "$got" = "$want" ] || fail "shortcuts_get answered $got"
portal Calls | grep -q '"Register io.wispapp.Wisp"' || fail "the app id was not registered: $(portal Calls)"
hidden "Quick stage" || fail "the quick bar is shown at start"

step "activations toggle the windows, which are X windows under XWayland"
portal Activate string:quick >/dev/null
wait_for "the quick bar shows" visible "Quick stage"
portal Activate string:main >/dev/null
wait_for "the main window shows" visible "Wisp"
wait_for "the quick bar hides" hidden "Quick stage"

step "the desktop closes the session: the shortcuts are bound again and still work"
portal CloseSession >/dev/null
wait_for "a second binding" binds 2
wait_for "the new session takes activations" portal Activate string:quick
wait_for "the quick bar shows again" visible "Quick stage"

step "the portal restarts: the app registers and binds again with the new one"
portal Quit >/dev/null
wait "$portal_pid" 2>/dev/null || true
"$fake" >"$tmp/portal2.out" 2>"$tmp/portal2.err" &
portal_pid=$!
wait_for "the new fake portal is ready" grep -q '^ready$' "$tmp/portal2.out"
wait_for "a binding with the new portal" binds 1
portal Calls | grep -q '"Register io.wispapp.Wisp"' || fail "the app id was not registered again: $(portal Calls)"
portal Activate string:main >/dev/null
wait_for "the main window shows" visible "Wisp"

stop_app
echo "portal app test passed"
