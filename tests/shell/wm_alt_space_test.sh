#!/usr/bin/env bash
# Under openbox with its stock configuration (which binds Alt+Space to the window menu), the real
# app takes the next free default key for quick stage, says so in shortcuts_get, and the key works.
# Usage: wm_alt_space_test.sh WISP WISPCTL, under tests/support/with-x11 with WISP_TEST_OPENBOX_RC.
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2
app_test_home wm-alt-space

step "openbox keeps Alt+Space: quick stage moves to Ctrl+Alt+Space"
start_app
status=$("$wispctl" invoke shortcuts_get)
[ "$status" = '{"quick":"Ctrl+Alt+Space","main":"CommandOrControl+Shift+L","error":null}' ] ||
  fail "shortcuts_get: $status"
xdotool key ctrl+alt+space
wait_for "the quick bar is shown" visible "Quick stage"
echo "PASS"
