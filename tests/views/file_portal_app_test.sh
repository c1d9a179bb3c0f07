#!/usr/bin/env bash
# The real app's quick bar where the session has the desktop portal: the real portal front end
# (xdg-desktop-portal) with its GTK backend on the test's private bus and display, driven with keys.
# "Upload files" opens the portal's chooser, parented to the bar; a file named there attaches it
# (its copy is in the proofs folder); Escape there attaches nothing and opens no other chooser; and
# with the backend gone the portal fails and Qt's own chooser opens instead.
# Usage (on a private X display and session bus): file_portal_app_test.sh WISP
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1
tmp=$(mktemp -d /tmp/wisp-file-portal-test.XXXXXX)
export WISP_HOME_DIR=$tmp/home
app="" backend="" portal=""
fail_logs=("$tmp/backend.log:backend" "$tmp/portal.log:portal")
cleanup() {
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  [ -n "$portal" ] && kill "$portal" 2>/dev/null || true
  [ -n "$backend" ] && kill "$backend" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no private session bus"
has_name() {
  gdbus call --session -d org.freedesktop.DBus -o /org/freedesktop/DBus -m org.freedesktop.DBus.NameHasOwner "$1" |
    grep -q true
}
# The window titled $1 belongs to process $2.
owned_by() { [ "$(xdotool search --onlyvisible --name "^$1\$" getwindowpid 2>/dev/null | head -n1)" = "$2" ]; }
stored_files() { find "$WISP_HOME_DIR/proofs" -type f 2>/dev/null | wc -l; }

step "the portal and its GTK backend on the private bus"
# Only this backend's description, so the front end picks no other installed desktop's.
mkdir -p "$tmp/portals"
cp /usr/share/xdg-desktop-portal/portals/gtk.portal "$tmp/portals/"
env XDG_CURRENT_DESKTOP=gnome GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 GTK_A11Y=none \
  /usr/libexec/xdg-desktop-portal-gtk >"$tmp/backend.log" 2>&1 &
backend=$!
wait_for "the GTK backend is on the bus" has_name org.freedesktop.impl.portal.desktop.gtk
env XDG_CURRENT_DESKTOP=gnome XDG_DESKTOP_PORTAL_DIR="$tmp/portals" \
  /usr/libexec/xdg-desktop-portal -r >"$tmp/portal.log" 2>&1 &
portal=$!
wait_for "the portal is on the bus" has_name org.freedesktop.portal.Desktop

mkdir -p "$tmp/files"
deck="$tmp/files/Q3 deck.pdf"
head -c 300000 /dev/urandom >"$deck"

start_app

open_upload() {
  active "Quick stage" || xdotool key alt+space
  wait_for "the quick bar has the focus" active "Quick stage"
  # From the text area Tab reaches the Proof button; the menu opens upwards, so Up is its last item.
  xdotool key --delay 50 Tab space
  sleep 0.3
  xdotool key --delay 50 Up Return
}

# The portal's chooser is the active window (GTK keeps the keyboard focus on an inner window of
# its own, which has no name).
chooser_active() { [ "$(xdotool getactivewindow getwindowname 2>/dev/null)" = "Upload files" ]; }
focus_chooser() { wait_for "the portal's chooser is the active window" chooser_active; }

step "Upload files opens the portal's chooser"
open_upload
wait_for "the portal's chooser is shown" owned_by "Upload files" "$backend"
focus_chooser

step "a file named there attaches it"
xdotool key ctrl+l
sleep 0.3
xdotool type --delay 5 "$deck"
sleep 0.3
xdotool key Return
wait_for "the chooser closes" hidden "Upload files"
wait_for "the file is copied into the proofs folder" sh -c "find '$WISP_HOME_DIR/proofs' -type f -size +0 | grep -q ."
cmp -s "$deck" "$(find "$WISP_HOME_DIR/proofs" -type f | head -n1)" || fail "the stored copy differs from the file"
wait_for "the quick bar has the focus again" active "Quick stage"

step "Escape in the portal's chooser attaches nothing and opens no other chooser"
open_upload
wait_for "the portal's chooser is shown again" owned_by "Upload files" "$backend"
focus_chooser
xdotool key Escape
wait_for "the chooser closes" hidden "Upload files"
sleep 1
hidden "Upload files" || fail "a chooser opened after the cancel (process $(xdotool search --onlyvisible --name "^Upload files$" getwindowpid), the app $app)"
[ "$(stored_files)" = 1 ] || fail "files stored after the cancel: $(stored_files)"
visible "Quick stage" || fail "the quick bar hid"

step "a portal that cannot show its chooser: Qt's own instead"
kill "$backend"
wait "$backend" 2>/dev/null || true
backend=""
xdotool key Escape
wait_for "the quick bar hides" hidden "Quick stage"
open_upload
wait_for "Qt's chooser is shown" owned_by "Upload files" "$app"
xdotool key Escape
wait_for "the chooser closes" hidden "Upload files"

stop_app
echo "file portal app test passed"
