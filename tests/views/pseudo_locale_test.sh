#!/usr/bin/env bash
# Every screen under the pseudo-locale (en_XA: each text accented, 40 % longer, in brackets), read
# over AT-SPI: pseudo_locale.py fails on a shown text still in plain English (not from a table, or
# not translated) and on a text that does not fit its control. Signed in against a real stand-in
# server with staged lines and a commit, so that lists, chips and the account show real content.
# Runs under tests/support/with-x11-keyring.
# Usage: pseudo_locale_test.sh WISP WISPCTL STANDIN
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 standin=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d /tmp/wisp-pseudo.XXXXXX)
export WISP_HOME_DIR=$tmp/home WISP_KEYCHAIN_SERVICE=wisp-pseudo-$$
export BROWSER=true
server=""
# WISP_PSEUDO_KEEP=DIR keeps the screens as read (one PPM each) there, to look at a finding.
cleanup() {
  if [ -n "${WISP_PSEUDO_KEEP:-}" ]; then cp "$tmp"/*.ppm "$WISP_PSEUDO_KEEP"/ 2>/dev/null || true; fi
  if [ -n "${app:-}" ]; then kill -9 "$app" 2>/dev/null || true; fi
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

step "the stand-in server, sam signed in, lines staged, one commit made"
standin_signed_in sam
seed_lines_and_commit

step "the app under the pseudo-locale"
/usr/bin/python3 "$here/atspi_tool.py" start
start_app WISP_LANGUAGE=en_XA QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
step "every screen read"
status=0
/usr/bin/python3 "$here/pseudo_locale.py" "$wispctl" "$addr" "$tmp" || status=$?
[ "$status" -eq 0 ] || fail "shown texts in plain English or cut (listed above)"
echo "pseudo-locale walk passed"
