# Proof attachments in the quick bar: the Proof menu open, the link dialog with its error, the
# GitHub dialog with rows ticked (the stand-in server's sample work), the file chooser, and the
# proof chips with one file still being copied. Sourced by scripts/screenshot once per scheme.

# From the text area (where a closed dialog leaves the keyboard), Tab reaches the Proof button.
open_proof_menu() {
  press Tab space
  settle
}

scene_proof_menu() {
  fresh_world sam
  start_app
  press alt+space
  wait_window quick
  open_proof_menu
  menu_shown || return 1
  shot proof-menu root
  press Escape # the menu; hiding and showing the bar puts the keyboard back in the text
  press alt+space
  sleep 0.3
  press alt+space
  wait_window quick
}

scene_link_dialog() {
  open_proof_menu
  press Return # Link to the work
  type_text "http://example.com/report"
  press Return
  on_screen "Paste a full https:// link." || { press Escape; return 1; }
  shot link-dialog quick
  press ctrl+a
  type_text "https://example.com/q3-report"
  press Return
}

scene_github_dialog() {
  open_proof_menu
  press Down Return # From GitHub
  sleep 1
  # From the filter field: the header check box, then the table; Down moves, Space ticks.
  press Tab Tab Down space Down space
  on_screen "Add from GitHub" "2 selected" || { press Escape; return 1; }
  shot github-dialog quick
  press Escape
}

scene_file_chooser() {
  # A pull request by link first, so that the chips row holds more than the file.
  open_proof_menu
  press Return
  type_text "https://github.com/octo/app/pull/12"
  press Return
  local file="$tmp/Q3 board deck.pdf"
  head -c 2000000 /dev/urandom >"$file"
  open_proof_menu
  press Up Return # Upload files
  on_screen "Upload files" || return 1
  # Where the files are, so that the chooser lists them.
  press alt+n # the chooser's "File name" field, whatever has its focus first
  type_text "$tmp/"
  press Return
  on_screen "Q3 board deck.pdf" || { press Escape; return 1; }
  shot file-chooser root
}

scene_quick_proofs() {
  # The file's copy is held up for a moment (strace delays the opening of that one file, as a slow
  # disk or share would), so that its chip still reads "Uploading file"; the file is read away
  # from the window's thread, so the window answers the check meanwhile.
  local file="$tmp/Q3 board deck.pdf"
  type_text "Q3 board deck.pdf"
  strace -f -qq -o /dev/null -p "$app_pid" -P "$file" -e trace=openat -e inject=openat:delay_exit=4000000 &
  local tracer=$!
  until_true 100 sh -c "grep -q '^TracerPid:[[:space:]]*[1-9]' /proc/$app_pid/status"
  press Return
  # The first Return may only take the name field's completion.
  sleep 0.3
  if xdotool search --onlyvisible --name "^Upload files\$" >/dev/null 2>&1; then press Return; fi
  local result=0
  on_screen "Uploading file" "PR: octo/app#12" || result=1
  [ "$result" = 0 ] && shot quick-proofs quick
  kill "$tracer" 2>/dev/null || true
  wait "$tracer" 2>/dev/null || true
  # Once copied, the file's own chip.
  [ "$result" = 0 ] && { on_screen "File: Q3 board deck.pdf" || result=1; }
  stop_app
  return "$result"
}
