#!/usr/bin/env bash
# The real app's quick bar on a private X display (tests/support/with-x11), driven with keys only:
# the Proof menu's "Upload files" opens the file chooser this desktop shows (Qt's own), a file
# named there and Return attach it (its copy is in the proofs folder at once); a line staged from
# a terminal meanwhile reaches the open bar without a change of focus; and Ctrl+Return commits that
# line with the file as its proof.
# Usage: file_proof_app_test.sh WISP WISPCTL
set -euo pipefail
. "$(dirname "$0")/../support/desktop.sh"
wisp=$1 wispctl=$2
app_test_home file-proof-test

query() { python3 -c 'import sqlite3, sys; print(sqlite3.connect(sys.argv[1]).execute(sys.argv[2]).fetchall())' \
  "$WISP_HOME_DIR/queue.sqlite" "$1"; }
staged_count_is() { [ "$("$wispctl" list --json | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')" = "$1" ]; }

mkdir -p "$tmp/files"
deck="$tmp/files/Q3 deck.pdf"
head -c 300000 /dev/urandom >"$deck"

start_app

step "the quick bar, then its Proof menu and Upload files, with keys"
xdotool key alt+space
wait_for "the quick bar has the focus" active "Quick stage"
# From the text area Tab reaches the Proof button; the menu opens upwards, so Up is its last item.
xdotool key --delay 50 Tab space
sleep 0.3
xdotool key --delay 50 Up Return
wait_for "the file chooser is shown" visible "Upload files"
wait_for "the file chooser has the focus" active "Upload files"

step "a file named in the chooser and Return attach it"
xdotool key alt+n
xdotool type --delay 5 "$deck"
xdotool key Return
# The first Return may only take the name field's completion.
sleep 0.5
if visible "Upload files"; then xdotool key Return; fi
wait_for "the chooser closes" hidden "Upload files"
wait_for "the file is copied into the proofs folder" sh -c "find '$WISP_HOME_DIR/proofs' -type f -size +0 | grep -q ."
found=$(find "$WISP_HOME_DIR/proofs" -type f | head -n1)
cmp -s "$deck" "$found" || fail "the stored copy differs from the file: $found"
wait_for "the quick bar has the focus again" active "Quick stage"

step "a line staged from a terminal reaches the open bar"
"$wispctl" stage "Prepared the board deck" >/dev/null
sleep 1 # the bar keeps its focus all along: only the store's own notice can bring the line

step "Ctrl+Return commits it with the file as proof"
xdotool type --delay 5 "Board deck for Q3"
xdotool key ctrl+Return
wait_for "the quick bar hides after the commit" hidden "Quick stage"
wait_for "the commit is stored" sh -c "[ \"\$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute(\"SELECT count(*) FROM local_commits\").fetchone()[0])' '$WISP_HOME_DIR/queue.sqlite')\" = 1 ]"
[ "$(query "SELECT summary FROM local_commits")" = "[('Board deck for Q3',)]" ] || fail "commit: $(query "SELECT * FROM local_commits")"
[ "$(query "SELECT kind, file_name FROM local_proofs")" = "[('file', 'Q3 deck.pdf')]" ] ||
  fail "proofs: $(query "SELECT * FROM local_proofs")"
# The terminal's line went into the commit; the summary was not staged in its place.
staged_count_is 0 || fail "still staged: $("$wispctl" list --json)"
[ "$(query "SELECT raw_text FROM local_queue")" = "[('Prepared the board deck',)]" ] ||
  fail "entries: $(query "SELECT raw_text FROM local_queue")"

stop_app
echo "file proof app test passed"
