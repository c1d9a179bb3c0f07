# The quick bar: empty, with a linked pull request, with the commit menu open, offline with three
# captures waiting, and a capture the store refused (its toast above the card), all signed out.
# Sourced by scripts/screenshot once per scheme.

scene_quick_empty() {
  fresh_world
  start_app
  press alt+space
  wait_window quick
  settle
  shot quick-empty quick
}

scene_quick_linked() {
  type_text "Fixed the login redirect https://github.com/octo/app/pull/12"
  settle
  shot quick-linked quick
}

scene_quick_commit_menu() {
  # Tab from the text area walks the toolbar: Proof, Stage, Commit, then the menu trigger.
  press Tab Tab Tab Tab space
  settle
  shot quick-commit-menu root
  press Escape
  settle
  press Escape
  stop_app
}

scene_quick_offline() {
  fresh_world
  for line in "Reviewed the billing migration" "Paired on the flaky upload test" "Wrote the incident notes"; do
    wispctl stage "$line" >/dev/null
  done
  start_app WISP_FORCE_OFFLINE=1
  press alt+space
  wait_window quick
  settle
  shot quick-offline quick
  stop_app
}

scene_quick_toast() {
  # A store that refuses every new line, as a full disk does: the line stays, the toast says why,
  # above the card and clear of it.
  fresh_world
  wispctl list >/dev/null
  sqlite3 "$WISP_HOME_DIR/queue.sqlite" "CREATE TRIGGER refuse_all BEFORE INSERT ON local_queue
    BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"
  start_app QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  press alt+space
  wait_window quick
  settle
  type_text "Reviewed the billing migration"
  press Return
  on_screen "Could not stage item" || return 1
  shot quick-toast quick
  stop_app
}
