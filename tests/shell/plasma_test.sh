#!/usr/bin/env bash
# On a real KDE Plasma 5.27 brought up headless (kwin_wayland --virtual with XWayland, kglobalaccel
# inside KWin, kded5's tray watcher, plasmashell's tray host and notifications, the KDE portal
# backend) on a private D-Bus session: Wisp's shortcuts are made by the portal session alone (no
# System Settings window), KRunner keeps Alt+Space so quick stage gets the next free key and the
# user is told (once, not again at the next start), both fire through kglobalaccel as a key press would, the tray icon is registered,
# and a second start keeps the same shortcut component.
# Usage: plasma_test.sh WISP WISPCTL
set -euo pipefail
wisp=$1
wispctl=$2
kde_backend=/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
. "$(dirname "$0")/../support/desktop.sh"
skip_unless_installed "KDE Plasma" kwin_wayland plasmashell kded5 Xwayland xdotool dbus-monitor gjs "$kde_backend" \
  /usr/libexec/xdg-desktop-portal

tmp=$(mktemp -d /tmp/wisp-plasma.XXXXXX)
group=""
app=""
monitor=""
fullscreen=""
cleanup() {
  set +e
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$monitor" ] && kill "$monitor" 2>/dev/null
  [ -n "$fullscreen" ] && kill "$fullscreen" 2>/dev/null
  # The desktop runs in a process group of its own, and KWin starts the session script (with the
  # programs it starts) in another.
  local groups=() signal
  [ -n "$group" ] && groups+=("$group")
  [ -s "$tmp/session.pid" ] && groups+=($(ps -o pgid= -p "$(cat "$tmp/session.pid")"))
  for signal in TERM KILL; do
    for g in "${groups[@]}"; do kill "-$signal" -- "-$g" 2>/dev/null; done
    [ "$signal" = TERM ] && sleep 0.3
  done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail_logs=("$tmp/kwin.log:kwin" "$tmp/plasma.log:plasmashell" "$tmp/portal.log:portal")

mkdir -p "$tmp/home" "$tmp/portals" "$tmp/wisp"
mkdir -m 700 "$tmp/run"
# Only Plasma's portal backend, whatever else is installed.
cp /usr/share/xdg-desktop-portal/portals/kde.portal "$tmp/portals/"
# The installed binary carries a file capability that a container may refuse.
cp "$(command -v kwin_wayland)" "$tmp/kwin_wayland"
cat >"$tmp/session.sh" <<INNER
#!/usr/bin/env bash
echo \$\$ >"$tmp/session.pid"
env | grep -E '^(DISPLAY|WAYLAND_DISPLAY|DBUS_SESSION_BUS_ADDRESS|XAUTHORITY)=' >"$tmp/session.env"
# What the bus starts on demand (the activity manager plasmashell needs) runs on this desktop too.
QT_QPA_PLATFORM=wayland dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
QT_QPA_PLATFORM=wayland kded5 >"$tmp/kded.log" 2>&1 &
QT_QPA_PLATFORM=wayland plasmashell --no-respawn >"$tmp/plasma.log" 2>&1 &
QT_QPA_PLATFORM=wayland $kde_backend >"$tmp/portal.log" 2>&1 &
/usr/libexec/xdg-desktop-portal -r >>"$tmp/portal.log" 2>&1 &
exec sleep 100000
INNER
chmod +x "$tmp/session.sh"
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/home/.config XDG_SESSION_TYPE=wayland \
  XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 XDG_DESKTOP_PORTAL_DIR=$tmp/portals \
  WISP_HOME_DIR=$tmp/wisp
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XAUTHORITY QT_QPA_PLATFORM
step "bring up Plasma"
setsid dbus-run-session --config-file="$("$(dirname "$0")/../support/session-bus-config" "$tmp/bus")" -- "$tmp/kwin_wayland" --virtual --xwayland --socket "wisp-plasma-$$" --width 1440 \
  --height 900 --no-lockscreen "$tmp/session.sh" >"$tmp/kwin.log" 2>&1 &
group=$!
wait_for "KWin runs the session" test -s "$tmp/session.env"
set -a
. "$tmp/session.env"
set +a
bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q "boolean true"
}
host_registered() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:IsStatusNotifierHostRegistered | grep -q "boolean true"
}
wait_for "kglobalaccel is up" bus_has org.kde.kglobalaccel
wait_for "the portal is up" bus_has org.freedesktop.portal.Desktop
wait_for "the notification server is up" bus_has org.freedesktop.Notifications
wait_for "plasmashell hosts the tray" host_registered
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$tmp/notify.log" 2>&1 &
monitor=$!

step "start Wisp"
start_app ASAN_OPTIONS=detect_leaks=0
status() { "$wispctl" invoke shortcuts_get; }
granted() { status | grep -q '"granted":{"quick":"Ctrl+Alt+Space","main":"Ctrl+Shift+L"}'; }
wait_for "the desktop granted both shortcuts" granted
status | grep -q '"quick":"Ctrl+Alt+Space","main":"CommandOrControl+Shift+L","error":null' ||
  fail "shortcuts_get: $(status)"

step "quick stage fires through kglobalaccel, over a full-screen Wayland app, focused"
GDK_BACKEND=wayland gjs "$(dirname "$0")/fullscreen_app.js" "Full screen" >"$tmp/fullscreen.log" 2>&1 &
fullscreen=$!
wait_for "the full-screen app is shown" grep -q '^shown$' "$tmp/fullscreen.log"
invoke() {
  dbus-send --session --print-reply --dest=org.kde.kglobalaccel /component/wisp \
    org.kde.kglobalaccel.Component.invokeShortcut "string:$1" >/dev/null
}
invoke quick
wait_for "the quick bar is shown and focused" active "Quick stage"
invoke quick
wait_for "the quick bar hides again" hidden "Quick stage"
invoke main
wait_for "the main window is shown" visible "Wisp"

step "the tray icon, the notice, no settings window"
sni_listed() {
  dbus-send --session --print-reply --dest=org.kde.StatusNotifierWatcher /StatusNotifierWatcher \
    org.freedesktop.DBus.Properties.Get string:org.kde.StatusNotifierWatcher \
    string:RegisteredStatusNotifierItems | grep -q 'StatusNotifierItem'
}
wait_for "the tray icon is registered" sni_listed
wait_for "the notice names the key" grep -q 'Quick stage is on Ctrl+Alt+Space' "$tmp/notify.log"
grep -q 'KRunner' "$tmp/notify.log" || fail "the notice does not say who holds Alt+Space: $(cat "$tmp/notify.log")"
if pgrep -g "$group" -f 'systemsettings|kcmshell' >/dev/null; then
  fail "a System Settings window came up"
fi

step "a second start keeps the component and its keys"
stop_app
start_app ASAN_OPTIONS=detect_leaks=0
wait_for "the desktop granted both shortcuts again" granted
components=$(dbus-send --session --print-reply --dest=org.kde.kglobalaccel /kglobalaccel \
  org.kde.KGlobalAccel.allComponents)
[ "$(grep -c '/component/wisp' <<<"$components")" -eq 1 ] || fail "components: $components"
invoke quick
wait_for "the quick bar is shown again" active "Quick stage"
[ "$(grep -c 'string "Quick stage is on' "$tmp/notify.log")" -eq 1 ] || fail "the moved key was told again at the second start"
echo "PASS"
