#!/usr/bin/env bash
# wispctl against the databases a user's machine may hold: a later release's table that refuses a
# capture, a home folder that may not be written, and a WISP_HOME_DIR that is not UTF-8.
set -euo pipefail
wispctl=$1
tmp=$(mktemp -d /tmp/wisp-store-files-test.XXXXXX)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
fail() { echo "FAIL: $*" >&2; exit 1; }
# Permissions bind everybody but root: as root the commands run as nobody.
as_user=()
if [ "$(id -u)" = 0 ]; then as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups); fi
run() { "${as_user[@]}" "$wispctl" "$@"; }

# A later release rebuilt local_queue with a column every row must fill: the capture fails.
export WISP_HOME_DIR=$tmp/newer
mkdir -p "$WISP_HOME_DIR"
sqlite3 "$WISP_HOME_DIR/queue.sqlite" "CREATE TABLE local_queue (id INTEGER PRIMARY KEY AUTOINCREMENT,
  client_log_id TEXT NOT NULL UNIQUE, raw_text TEXT NOT NULL, source TEXT NOT NULL DEFAULT 'desktop',
  artifact_id TEXT, github_pr_url TEXT, created_at TEXT NOT NULL, synced INTEGER NOT NULL DEFAULT 0,
  synced_at TEXT, workspace TEXT NOT NULL); PRAGMA user_version = 2;"
if "$wispctl" stage "a line" >"$tmp/out" 2>"$tmp/err"; then fail "stage succeeded: $(cat "$tmp/out")"; fi
grep -q "NOT NULL constraint failed: local_queue.workspace" "$tmp/err" || fail "stage said: $(cat "$tmp/err")"
[ "$(sqlite3 "$WISP_HOME_DIR/queue.sqlite" "SELECT count(*) FROM local_queue")" = 0 ] || fail "a row was stored"

# A home folder and database that may not be written: what is stored is still listed and exported,
# and a capture fails naming the file and why.
export WISP_HOME_DIR=$tmp/read-only
mkdir -p "$WISP_HOME_DIR"
[ ${#as_user[@]} = 0 ] || chown 65534:65534 "$WISP_HOME_DIR"
run stage "kept before" >/dev/null
sqlite3 "$WISP_HOME_DIR/queue.sqlite" "PRAGMA wal_checkpoint(TRUNCATE)" >/dev/null
for shm in with without; do
  chmod -R a-w "$WISP_HOME_DIR"
  run list | grep -q "kept before" || fail "list ($shm the shared-memory file): $(run list 2>&1)"
  run export --format csv | grep -q "kept before" || fail "export ($shm the shared-memory file)"
  if run stage "refused" 2>"$tmp/err"; then fail "stage succeeded in a read-only folder"; fi
  grep -qx "attempt to write a readonly database: $WISP_HOME_DIR/queue.sqlite (the home folder $WISP_HOME_DIR is read-only)" \
    "$tmp/err" || fail "stage said: $(cat "$tmp/err")"
  chmod -R u+w "$WISP_HOME_DIR"
  # A WAL database left by a clean close has no companion files.
  sqlite3 "$WISP_HOME_DIR/queue.sqlite" "PRAGMA journal_mode = DELETE; PRAGMA journal_mode = WAL;" >/dev/null
  rm -f "$WISP_HOME_DIR/queue.sqlite-wal" "$WISP_HOME_DIR/queue.sqlite-shm"
done

# A proof file through wispctl, read piece by piece, with a name longer than a file name may be.
export WISP_HOME_DIR=$tmp/proofs
head -c 300000 /dev/urandom >"$tmp/body"
long=$(printf 'n%.0s' $(seq 300)).pdf
stored=$("$wispctl" invoke proof_file_store --body - --header x-file-name="$long" --header x-unique=u <"$tmp/body")
stored=${stored//\"/}
case "$stored" in "$WISP_HOME_DIR"/proofs/u-n*.pdf) ;; *) fail "stored as $stored" ;; esac
[ "$(basename "$stored" | wc -c)" = 256 ] || fail "name of $(basename "$stored" | wc -c) bytes"
cmp -s "$tmp/body" "$stored" || fail "the stored copy differs"

# A WISP_HOME_DIR that is not UTF-8 is not used, and the user is told.
export HOME=$tmp/user WISP_HOME_DIR=$'\xff'
"$wispctl" list >/dev/null 2>"$tmp/err"
grep -q "WISP_HOME_DIR is not valid UTF-8" "$tmp/err" || fail "no word about WISP_HOME_DIR: $(cat "$tmp/err")"
[ -f "$HOME/.wisp/queue.sqlite" ] || fail "the fallback home was not used"
echo "store files test passed"
