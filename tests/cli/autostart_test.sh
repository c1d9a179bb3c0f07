#!/usr/bin/env bash
# wispctl autostart on|off|status and the bridge commands behind it, in a private config folder:
# off by default, the written entry validates and starts the app, off removes it again.
set -euo pipefail
wispctl=$1
tmp=$(mktemp -d /tmp/wisp-autostart-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config WISP_HOME_DIR=$tmp/wisp
entry=$XDG_CONFIG_HOME/autostart/io.wispapp.Wisp.desktop
fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { [ "$1" = "$2" ] || fail "got '$1', expected '$2'"; }

expect "$("$wispctl" autostart status)" off
expect "$("$wispctl" invoke autostart_get)" '{"enabled":false}'

expect "$("$wispctl" autostart on)" "Wisp will start when you log in."
expect "$("$wispctl" autostart status)" on
[ -f "$entry" ] || fail "no entry at $entry"
desktop-file-validate "$entry"
grep -qx 'Type=Application' "$entry" || fail "entry: $(cat "$entry")"
# The app beside this wispctl, unless that one is the wisp on PATH.
exec_line=$(grep '^Exec=' "$entry")
case "$exec_line" in
  Exec=wisp | Exec=/*/wisp | Exec=\"/*/wisp\") ;;
  *) fail "unexpected $exec_line" ;;
esac

expect "$("$wispctl" invoke autostart_set '{"enabled":false}')" '{"enabled":false}'
[ ! -e "$entry" ] || fail "the entry is still there"
expect "$("$wispctl" autostart off)" "Wisp will not start when you log in."

# Usage errors exit 2; a config folder that cannot hold the entry fails with its path (exit 1).
if "$wispctl" autostart maybe 2>/dev/null; then fail "autostart maybe succeeded"; else expect $? 2; fi
if "$wispctl" invoke autostart_set '{"enabled":"yes"}' 2>/dev/null; then fail "a string was taken"; else expect $? 2; fi
rm -rf "$XDG_CONFIG_HOME/autostart" && : >"$XDG_CONFIG_HOME/autostart"
if "$wispctl" autostart on 2>"$tmp/err"; then fail "on succeeded without a folder"; else expect $? 1; fi
grep -q "^$XDG_CONFIG_HOME/autostart: " "$tmp/err" || fail "error: $(cat "$tmp/err")"
echo "autostart test passed"
