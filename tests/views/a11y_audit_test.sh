#!/usr/bin/env bash
# A screen-reader audit of the real app: signed in against a real stand-in server, with two staged
# lines, every screen (quick bar, its menus and dialogs, Home with the inline editor, the header's
# menus, Settings) is reached with keys and clicks and read over AT-SPI; a11y_audit.py holds each
# one to a11y_audit_table.txt and to the general rules (names, Press, focus told on the bus).
# Runs under tests/support/with-x11-keyring.
# Usage: a11y_audit_test.sh WISP WISPCTL STANDIN
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 standin=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d /tmp/wisp-a11y-audit.XXXXXX)
export WISP_HOME_DIR=$tmp/home WISP_KEYCHAIN_SERVICE=wisp-a11y-audit-$$
# Links opened by the app go nowhere.
export BROWSER=true
server=""
cleanup() {
  if [ -s "$tmp/app.pid" ]; then kill -9 "$(cat "$tmp/app.pid")" 2>/dev/null || true; fi
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

step "the stand-in server, sam signed in, two lines staged, one commit made"
screen_reader_home

step "every screen, as a screen reader meets it"
/usr/bin/python3 "$here/atspi_tool.py" start
status=0
/usr/bin/python3 "$here/a11y_audit.py" "$here/a11y_audit_table.txt" "$tmp" -- "$wisp" || status=$?
case $status in
  0) echo "a11y audit passed" ;;
  1) echo "FAIL: the screen-reader audit found the faults listed above" >&2; exit 1 ;;
  2) echo "FAIL: the audit's table does not fit the audit (see above)" >&2; exit 1 ;;
  *) fail "the audit could not run to its end" ;;
esac
