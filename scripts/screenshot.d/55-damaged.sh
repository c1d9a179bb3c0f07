# Home and History when queue.sqlite cannot be read: the failure named, never an empty state.
# Sourced by scripts/screenshot once per scheme.

scene_damaged_database() {
  fresh_world
  head -c 16384 /dev/urandom >"$WISP_HOME_DIR/queue.sqlite"
  start_app
  wispctl show main
  wait_window main
  # Each page tries its read again for a few seconds before it counts as failed.
  sleep 8
  settle
  shot home-damaged main
  wispctl show history
  sleep 8
  settle
  shot history-damaged main
  stop_app
}
