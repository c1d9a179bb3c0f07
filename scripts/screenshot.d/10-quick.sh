# The quick bar: empty, with a linked pull request, with the commit menu open, and offline with
# three captures waiting, all signed out. Sourced by scripts/screenshot once per scheme.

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
