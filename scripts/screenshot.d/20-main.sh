# The main window: signed out at first run (the empty Home), waiting for approval, a dozen staged
# entries (some linked, some unticked, one row under the pointer), an open inline editor, the firm
# menu, the sync chip after a failed run, a long list, a commit whose publication failed, and the
# toast of a commit in the room below the page.
# Sourced by scripts/screenshot once per scheme.

# The controls are found as a screen reader finds them, by their accessible names.
a11y_center() { /usr/bin/python3 tests/views/atspi_names.py center wisp "$1"; }
a11y_has() { /usr/bin/python3 tests/views/atspi_names.py center wisp "$1" >/dev/null 2>&1; }
point_at() { # point_at NAME [click]: the pointer rests on the object so named (and clicks it)
  local x y
  read -r x y <<<"$(a11y_center "$1" | awk -v s="$scale" '{ printf "%d %d", $1 * s, $2 * s }')" || return 1
  xdotool mousemove "$x" "$y"
  [ "${2:-}" = click ] && xdotool click 1
  settle
}
main_app() {
  start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 BROWSER=true "$@"
  wispctl show main
  wait_window main
  settle
}

scene_main_signed_out() {
  fresh_world
  main_app
  until_true 100 a11y_has "Sign in"
  # First run: the empty state under the composer, in the window.
  on_screen "Sign in" "What did you just do?" "Nothing staged yet. What did you just do?" || return 1
  shot main-signed-out main
}

scene_main_waiting() {
  # Device sign-in always talks to the build's default server, the stand-in on port 8787 here; one
  # of our own answers there for this scene, unless the port is taken (then the shot is skipped).
  local own=""
  if curl -s -o /dev/null --max-time 1 "http://127.0.0.1:8787/"; then
    log "port 8787 is in use: no main-waiting shot"
    stop_app
    return 0
  fi
  "$bin/tools/standin-server/standin-server" --port 8787 >/dev/null 2>&1 &
  own=$!
  until_true 100 curl -s -o /dev/null --max-time 1 "http://127.0.0.1:8787/"
  a11y_press "Sign in"
  until_true 200 a11y_has "Waiting for approval"
  on_screen "Waiting for approval" || return 1
  shot main-waiting main
  a11y_press "Cancel"
  kill "$own" 2>/dev/null || true
  wait "$own" 2>/dev/null || true
  stop_app
}

scene_main_staged() {
  fresh_world sam
  local lines=(
    "Reviewed the billing migration plan with Ana"
    "Fixed the login redirect https://github.com/octo/app/pull/12"
    "Paired on the flaky upload test"
    "Wrote the incident notes for the Tuesday outage"
    "Tightened the rate limits https://github.com/octo/api/commit/1a2b3c4d5e"
    "Answered the support queue"
    "Drafted the Q3 roadmap section on sync, the outbox and what happens to edits made offline"
    "Measured cold start on the old laptops https://perf.example.com/reports/cold-start"
    "Cleaned up the feature flags nobody uses"
    "Reviewed the proof upload change https://github.com/octo/app/pull/31"
    "Sketched the onboarding checklist"
    "Shipped the staged list"
  )
  local ages=(2880 1500 1440 600 300 180 95 60 45 12 3 0) i
  for i in "${!lines[@]}"; do
    wispctl stage "${lines[$i]}" >/dev/null
  done
  # Spread over two days, oldest first.
  for i in "${!ages[@]}"; do
    sqlite3 "$WISP_HOME_DIR/queue.sqlite" "UPDATE local_queue SET created_at =
      strftime('%Y-%m-%dT%H:%M:%S.000Z', 'now', '-${ages[$i]} minutes') WHERE id = $((i + 1))"
  done
  main_app
  # Rows below the fold are not showing, so the list is known to be there by its first row.
  until_true 200 a11y_has 'Include "Reviewed the billing migration plan with Ana"'
  for line in "Paired on the flaky upload test" "Answered the support queue" "Cleaned up the feature flags nobody uses"; do
    a11y_press "Include \"$line\""
  done
  point_at "Wrote the incident notes for the Tuesday outage"
  # The newest rows are below the fold: the list scrolls on its own under the composer.
  on_screen 'Include "Reviewed the billing migration plan with Ana"' \
    'Include "Wrote the incident notes for the Tuesday outage"' || return 1
  shot main-staged main
}

scene_main_editor() {
  # A click puts the keyboard on the row; F2 opens its editor.
  point_at "Fixed the login redirect" click
  press F2 End
  type_text " for the SSO users"
  xdotool mousemove 5 5
  on_screen "Edit staged step" || return 1
  shot main-editor main
  press Escape
}

scene_main_firm_menu() {
  until_true 200 a11y_has "Firm: Northwind Labs. Switch firm"
  a11y_press "Firm: Northwind Labs. Switch firm"
  menu_shown || return 1
  shot main-firm-menu main
  press Escape
}

scene_main_sync_error() {
  standin_admin faults '{"method":"GET","path":"/v1/auth/me","status":500}' >/dev/null
  wispctl sync >/dev/null 2>&1 || true
  until_true 200 a11y_has "Retry"
  on_screen "Retry" || return 1
  shot main-sync-error main
  curl -sf -X DELETE "$WISP_STANDIN_URL/_admin/faults" >/dev/null
  stop_app
}

scene_main_long_list() {
  # Two hundred entries: the list fills the page and scrolls on its own, under the composer.
  fresh_world sam
  local i
  for ((i = 1; i <= 200; i++)); do wispctl stage "Step $i of the long list" >/dev/null; done
  main_app
  until_true 200 a11y_has 'Include "Step 1 of the long list"'
  on_screen "What did you just do?" "Staged steps" 'Include "Step 1 of the long list"' || return 1
  shot main-long-list main
  stop_app
}

scene_main_failed_publication() {
  # A commit the server refuses: History shows it with its last error.
  fresh_world sam
  wispctl stage "Drafted the pricing page copy" >/dev/null
  local id
  id=$(wispctl list --json | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["clientLogId"])')
  wispctl invoke commit_create_local "{\"commit\":{\"id\":\"c0ffee00-0000-4000-8000-000000000001\",
    \"summary\":\"Pricing page ready for review\",\"commitType\":\"output\",\"domain\":\"pitch\",
    \"clientLogIds\":[\"$id\"]},\"proofs\":[]}" >/dev/null
  standin_admin faults '{"method":"POST","path":"/v1/firms/*/commits","status":500,"times":1000}' >/dev/null
  main_app
  wispctl sync >/dev/null 2>&1 || true
  a11y_press "History"
  on_screen "Pricing page ready for review*" || return 1
  shot main-failed-publication main
  curl -sf -X DELETE "$WISP_STANDIN_URL/_admin/faults" >/dev/null
  stop_app
}

scene_main_toast() {
  # A commit from Home: its toast opens a room of its own below the page, covering nothing.
  fresh_world sam
  local line
  for line in "Reviewed the billing migration plan with Ana" "Paired on the flaky upload test" \
    "Wrote the incident notes for the Tuesday outage"; do
    wispctl stage "$line" >/dev/null
  done
  main_app
  until_true 200 a11y_has 'Include "Paired on the flaky upload test"'
  # The window opens with the keyboard in the composer (the quick bar's text area has the same
  # name, so it is not looked up by it).
  type_text "Closed out the billing migration"
  press ctrl+Return
  until_true 200 a11y_has "Committed on this device"
  # The pointer on the toast keeps it up for the shot.
  point_at "Committed on this device"
  on_screen "Committed on this device" "What did you just do?" || return 1
  shot main-toast main
  stop_app
}
