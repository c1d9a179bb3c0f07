#!/usr/bin/env bash
# The real app's quick bar on a private X display (tests/support/with-x11): Alt+Space shows it with
# the text area focused, Enter stages the line (its link moved out) and hides the bar, and a line
# hidden with Escape is still there, focused, when the shortcut shows the bar again. With no
# compositor on the display, the window is cut to its card.
# Usage: quick_bar_app_test.sh WISP WISPCTL
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2
app_test_home quick-bar-test

# The staged entries as JSON.
staged() { "$wispctl" list --json; }
staged_count_is() { [ "$(staged | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')" = "$1" ]; }
# Whether window $1's shape is the card: 16 px in from its left, right and bottom edges.
shaped_to_card() {
  local info size shape
  info=$(xwininfo -shape -id "$1")
  size=$(sed -n 's/^ *Width: \([0-9]*\)$/\1/p; s/^ *Height: \([0-9]*\)$/\1/p' <<<"$info" | tr '\n' ' ')
  shape=$(sed -n 's/^ *Window shape extents: *\([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\)$/\1 \2 \3 \4/p' <<<"$info")
  [ -n "$shape" ] || return 1
  read -r width height <<<"$size"
  read -r w h x y <<<"$shape"
  [ "$x" = 16 ] && [ "$w" = $((width - 32)) ] && [ $((y + h)) = $((height - 16)) ] && [ "$h" -lt "$height" ]
}

start_app

step "Alt+Space shows the bar, focused"
xdotool key alt+space
wait_for "the quick bar is shown" visible "Quick stage"
wait_for "the quick bar has the focus" active "Quick stage"

step "without a compositor the window is cut to its card"
wait_for "the quick bar is shaped to its card" shaped_to_card "$(xdotool search --onlyvisible --name "Quick stage" | head -n1)"

step "typing a line and Enter stage it and hide the bar"
# The text area has the focus: typed keys land there without a click.
xdotool type --delay 5 "Fixed the login redirect https://github.com/octo/app/pull/12"
xdotool key Return
wait_for "the bar hides after staging" hidden "Quick stage"
wait_for "the entry is staged" staged_count_is 1
staged | python3 -c '
import json, sys
e = json.load(sys.stdin)[0]
assert e["rawText"] == "Fixed the login redirect", e
assert e["githubPrUrl"] == "https://github.com/octo/app/pull/12", e
' || fail "the staged entry is not as typed: $(staged)"

step "a line hidden with Escape is kept and focused on the next show"
xdotool key alt+space
wait_for "the quick bar is shown again" active "Quick stage"
xdotool type --delay 5 "half a thought"
xdotool key Escape
wait_for "Escape hides the bar" hidden "Quick stage"
xdotool key alt+space
wait_for "the quick bar is shown a third time" active "Quick stage"
# Typing goes on where the line was left, and Enter stages the whole line.
xdotool type --delay 5 " finished"
xdotool key Return
wait_for "the second entry is staged" staged_count_is 2
staged | python3 -c '
import json, sys
texts = [e["rawText"] for e in json.load(sys.stdin)]
assert "half a thought finished" in texts, texts
' || fail "the kept line was not staged whole: $(staged)"

stop_app
echo "quick bar app test passed"
