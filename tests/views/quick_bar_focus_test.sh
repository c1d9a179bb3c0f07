#!/usr/bin/env bash
# The real app's quick bar as a screen reader hears it (AT-SPI on a private X display with a tray):
# every show, by the shortcut, by wispctl and from the tray menu, at once after hiding or after a
# while, ends with a focus event on the text area; the commit menu reads its sections as headings
# and tells which items are checked.
# Usage: quick_bar_focus_test.sh WISP WISPCTL ATSPI_FOCUS ATSPI_NAMES
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2 focus_tool=$3 names=$4
tmp=$(mktemp -d /tmp/wisp-quick-focus-test.XXXXXX)
export WISP_HOME_DIR=$tmp/home
app="" watcher="" other=""
fail_logs=("$tmp/heard.log:heard")
cleanup() {
  [ -n "$watcher" ] && kill "$watcher" 2>/dev/null || true
  [ -n "$other" ] && kill "$other" 2>/dev/null || true
  [ -n "$app" ] && kill -9 "$app" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

text_area="text|What did you just do?"
heard_text() { grep -cxF "focus $text_area" "$tmp/heard.log" || true; }
heard_more_than() { [ "$(heard_text)" -gt "$1" ]; }
# The last focus a screen reader heard of is the text area.
last_focus_is_text() { [ "$(grep '^focus ' "$tmp/heard.log" | tail -n1)" = "focus $text_area" ]; }
focused_is_text() { [ "$(/usr/bin/python3 "$focus_tool" focused wisp)" = "$text_area" ]; }
other_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$other_id" ]; }

# Our icon inside the tray host's panel, as an X window id in hex.
tray_icon() {
  local panel tree hex
  panel=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}')
  [ -n "$panel" ] || return 1
  tree=$(xwininfo -tree -id "$panel")
  for w in $(xdotool search --onlyvisible --classname wisp 2>/dev/null); do
    hex=$(printf '0x%x' "$w")
    grep -q "^ *$hex " <<<"$tree" && { echo "$hex"; return 0; }
  done
  return 1
}
our_windows() { xdotool search --onlyvisible --classname wisp 2>/dev/null | wc -l; }

show_by() {
  case $1 in
  shortcut) xdotool key alt+space ;;
  wispctl) "$wispctl" show quick ;;
  tray)
    local ix iy before opened=""
    read -r ix iy < <(xwininfo -id "$(tray_icon)" |
      awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} /Height/ {h=$NF}
           END {print x + int(w / 2), y + int(h / 2)}')
    # A click before the tray host has settled its embedding is lost, as it would be for a person.
    for _ in 1 2 3; do
      before=$(our_windows)
      xdotool mousemove "$ix" "$iy" click 1
      for _ in $(seq 1 100); do
        [ "$(our_windows)" -gt "$before" ] && { opened=1; break; }
        sleep 0.05
      done
      [ -n "$opened" ] && break
    done
    [ -n "$opened" ] || fail "the tray menu did not open"
    # "Quick stage" is the menu's first item.
    xdotool key Down Return
    ;;
  esac
}

start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
/usr/bin/python3 "$focus_tool" watch wisp "$tmp/heard.log" 2>"$tmp/watch.err" &
watcher=$!
wait_for "the screen reader's listener is ready" grep -qx ready "$tmp/heard.log"
wait_for "the tray holds our icon" tray_icon
xmessage -name other-app "Another application" &
other=$!
wait_for "the other application is mapped" xdotool search --onlyvisible --classname other-app
other_id=$(xdotool search --onlyvisible --classname other-app | head -n1)

# Each way of showing comes once at once after Escape (Qt still counts the hidden bar as active and
# tells nothing itself) and once after another application had the focus.
show=0
for how in shortcut shortcut wispctl wispctl shortcut tray tray; do
  show=$((show + 1))
  step "show $show, by $how"
  before=$(heard_text)
  show_by "$how"
  wait_for "the quick bar has the focus (show $show, by $how)" active "Quick stage"
  wait_for "a focus event on the text area (show $show, by $how)" heard_more_than "$before"
  wait_for "the text area is what has the focus (show $show, by $how)" last_focus_is_text
  focused_is_text || fail "the text area is not focused over AT-SPI (show $show, by $how)"
  xdotool key Escape
  wait_for "Escape hides the bar (show $show)" hidden "Quick stage"
  # After an even show, another application takes the focus; after an odd one the next show is at once.
  if [ $((show % 2)) = 0 ]; then
    xdotool windowactivate "$other_id"
    wait_for "the other application has the focus (show $show)" other_active
  fi
done

step "the commit menu reads its sections as headings and its checked items"
show_by shortcut
wait_for "the quick bar is back" active "Quick stage"
xdotool type --delay 5 "Something worth committing"
# Tab from the text area walks the toolbar: Proof, Stage, Commit, then the menu trigger.
xdotool key Tab Tab Tab Tab space
menu_read() { grep -qxF "menu heading: Domain" "$tmp/heard.log"; }
wait_for "the commit menu is read" menu_read
for line in "heading: Type" "menu item: Output \[checked\]" "menu item: Insight \(R&D\)( \[unchecked\])?" \
  "heading: Domain" "menu item: Engineering \[checked\]" "menu item: Pitch & Growth( \[unchecked\])?"; do
  grep -qxE "menu $line" "$tmp/heard.log" || fail "the menu does not read \"$line\""
done
if grep -E '^menu menu item: *$' "$tmp/heard.log"; then fail "an unnamed menu item is on the bus"; fi
xdotool key Escape

stop_app
echo "quick bar focus test passed"
