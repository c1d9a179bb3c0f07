#!/usr/bin/env bash
# On a real GNOME 43 brought up headless (gnome-shell --headless with XWayland, logind's absence
# answered by a private system bus, gsd-media-keys, the GNOME portal backend) on a private D-Bus
# session: GNOME has neither a tray nor a global-shortcuts portal, so a start by hand shows the
# main window, shortcuts_get says the keys cannot reach every app and the one notice tells the user
# to set them up; a custom shortcut running wispctl, as "Set up for me" writes it, brings the quick
# bar up focused, over a full-screen Wayland app, from a key pressed on the compositor's own keyboard.
# Usage: gnome_test.sh WISP WISPCTL
set -euo pipefail
wisp=$1
wispctl=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$(dirname "$0")/../support/desktop.sh"
skip_unless_installed GNOME gnome-shell gjs gsettings xdotool dbus-monitor /usr/libexec/gsd-media-keys \
  /usr/libexec/xdg-desktop-portal-gnome /usr/libexec/xdg-desktop-portal

tmp=$(mktemp -d /tmp/wisp-gnome.XXXXXX)
group=""
app=""
helpers=()
cleanup() {
  set +e
  [ -n "$app" ] && kill "$app" 2>/dev/null
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null; done
  if [ -n "$group" ]; then
    kill -TERM -- "-$group" 2>/dev/null
    sleep 0.3
    kill -KILL -- "-$group" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail_logs=("$tmp/shell.log:gnome-shell" "$tmp/media-keys.log:gsd-media-keys")

mkdir -p "$tmp/home" "$tmp/portals" "$tmp/wisp"
mkdir -m 700 "$tmp/run"
cp /usr/share/xdg-desktop-portal/portals/gnome.portal "$tmp/portals/"
# gnome-shell asks logind where systemd's seats exist; a private system bus without it will do.
cat >"$tmp/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig><type>system</type><listen>unix:path=$tmp/system_bus</listen>
<policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/>
<allow user="*"/></policy></busconfig>
CONF
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/run XDG_CONFIG_HOME=$tmp/home/.config XDG_SESSION_TYPE=wayland \
  XDG_CURRENT_DESKTOP=GNOME XDG_DESKTOP_PORTAL_DIR=$tmp/portals WISP_HOME_DIR=$tmp/wisp \
  DBUS_SYSTEM_BUS_ADDRESS=unix:path=$tmp/system_bus
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XAUTHORITY QT_QPA_PLATFORM GSETTINGS_BACKEND

step "bring up GNOME"
cat >"$tmp/session.sh" <<INNER
#!/usr/bin/env bash
dbus-daemon --config-file="$tmp/system.conf" --nofork --nopidfile >"$tmp/system-bus.log" 2>&1 &
for _ in \$(seq 1 100); do [ -S "$tmp/system_bus" ] && break; sleep 0.05; done
echo "DBUS_SESSION_BUS_ADDRESS=\$DBUS_SESSION_BUS_ADDRESS" >"$tmp/session.env"
exec gnome-shell --headless --wayland --virtual-monitor 1440x900 --wayland-display "wisp-gnome-$$" >"$tmp/shell.log" 2>&1
INNER
chmod +x "$tmp/session.sh"
setsid dbus-run-session --config-file="$("$here/../support/session-bus-config" "$tmp/bus")" -- "$tmp/session.sh" &
group=$!
wait_for "the session bus is up" test -s "$tmp/session.env"
set -a
. "$tmp/session.env"
set +a
export WAYLAND_DISPLAY="wisp-gnome-$$"
bus_has() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" | grep -q "boolean true"
}
wait_for "gnome-shell is up" bus_has org.gnome.Shell
wait_for "the notification server is up" bus_has org.freedesktop.Notifications
# Mutter's XWayland and its authority file.
xwayland_display() {
  local auth
  auth=$(ls "$tmp/run"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1) || return 1
  [ -n "$auth" ] || return 1
  export XAUTHORITY=$auth
  DISPLAY=$(ps -eo args | sed -n "s|^/usr/bin/Xwayland \(:[0-9]*\) .*-auth $auth.*|\1|p" | head -n1)
  export DISPLAY
  [ -n "$DISPLAY" ] && xdpyinfo >/dev/null 2>&1
}
wait_for "XWayland is up" xwayland_display
/usr/libexec/gsd-media-keys >"$tmp/media-keys.log" 2>&1 &
helpers+=($!)
/usr/libexec/xdg-desktop-portal-gnome >"$tmp/portal.log" 2>&1 &
helpers+=($!)
/usr/libexec/xdg-desktop-portal -r >>"$tmp/portal.log" 2>&1 &
helpers+=($!)
wait_for "gsd-media-keys is up" bus_has org.gnome.SettingsDaemon.MediaKeys
wait_for "the portal is up" bus_has org.freedesktop.portal.Desktop
# GNOME opens the overview at login.
dbus-send --session --print-reply --dest=org.gnome.Shell /org/gnome/Shell org.freedesktop.DBus.Properties.Set \
  string:org.gnome.Shell string:OverviewActive variant:boolean:false >/dev/null
dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$tmp/notify.log" 2>&1 &
helpers+=($!)

step "a start by hand leads somewhere"
unset DESKTOP_AUTOSTART_ID
start_app ASAN_OPTIONS=detect_leaks=0
wait_for "the main window is shown" visible "Wisp"
"$wispctl" invoke shortcuts_get | grep -q '"wholeDesktop":false' ||
  fail "shortcuts_get: $("$wispctl" invoke shortcuts_get)"
wait_for "the notice says to set the shortcuts up" grep -q "Set up Wisp's shortcuts in your desktop" "$tmp/notify.log"

step "a custom shortcut brings the quick bar up, focused"
path=/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/wisp-quick/
schema=org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:$path
gsettings set "$schema" name "'Wisp: Quick stage'"
gsettings set "$schema" command "'$wispctl toggle quick'"
gsettings set "$schema" binding "'<Control><Alt>space'"
gsettings set org.gnome.settings-daemon.plugins.media-keys custom-keybindings "['$path']"
# Over a full-screen Wayland app that has the keyboard.
GDK_BACKEND=wayland gjs "$here/fullscreen_app.js" "Full screen" >"$tmp/fullscreen.log" 2>&1 &
helpers+=($!)
wait_for "the full-screen app is shown" grep -q '^shown$' "$tmp/fullscreen.log"
not_active() { ! active "$1"; }
wait_for "the full-screen app has the keyboard" not_active "Wisp"
sleep 0.5 # gsd-media-keys takes the new key
gjs "$here/mutter_keys.js" ffe3 ffe9 20 # Control_L Alt_L space
wait_for "the quick bar is shown and focused" active "Quick stage"
echo "PASS"
