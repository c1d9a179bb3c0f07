# The tray icon's menu, opened with a click on the icon in the panel's tray. Sourced by
# scripts/screenshot once per scheme.

scene_tray_menu() {
  fresh_world sam
  start_app
  # The icon: the app's small window that trayer holds.
  local icon="" id x y w
  find_icon() {
    for id in $(xdotool search --onlyvisible --class wisp 2>/dev/null); do
      w=$(xwininfo -id "$id" | awk '/Width:/ {print $2}')
      if [ "${w:-0}" -gt 0 ] && [ "$w" -le 48 ]; then icon=$id; return 0; fi
    done
    return 1
  }
  until_true 200 find_icon || { log "no tray icon"; return 1; }
  x=$(xwininfo -id "$icon" | awk '/Absolute upper-left X/ {print $4}')
  y=$(xwininfo -id "$icon" | awk '/Absolute upper-left Y/ {print $4}')
  xdotool mousemove $((x + 8)) $((y + 8)) click 1
  settle
  menu_shown || return 1
  shot tray-menu root
  press Escape
  stop_app
}
