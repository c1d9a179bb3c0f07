#!/usr/bin/env bash
# The real app heard through a real screen reader: Orca with speech-dispatcher and espeak-ng (into
# a null audio driver), signed in against the stand-in server with two staged lines; orca_test.py
# drives every screen with the keyboard and holds what Orca speaks at each step to what a blind
# user needs. Runs under tests/support/with-x11-keyring. The a11y audit beside it reads the tree;
# this one hears what that tree comes to.
# Usage: orca_test.sh WISP WISPCTL STANDIN
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 standin=$3
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d /tmp/wisp-orca.XXXXXX)
export WISP_HOME_DIR=$tmp/home WISP_KEYCHAIN_SERVICE=wisp-orca-$$
export BROWSER=true
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

step "the stand-in server, sam signed in, one commit made, two lines staged"
standin_signed_in sam
seed_lines_and_commit

step "every screen, as Orca speaks it"
status=0
/usr/bin/python3 "$here/orca_test.py" "$tmp" -- "$wisp" || status=$?
case $status in
  0) echo "orca test passed" ;;
  1) fail_logs=("$tmp/orca-debug.log:orca"); echo "FAIL: Orca did not say what the steps above need" >&2
     tail -n 400 "$tmp/orca-debug.log" | grep -E "SPEECH OUTPUT|is not active|ERROR" | tail -n 60 >&2 || true
     exit 1 ;;
  *) tail -n 80 "$tmp/orca-debug.log" >&2 || true; fail "the Orca test could not run to its end" ;;
esac
