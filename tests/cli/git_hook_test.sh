#!/usr/bin/env bash
# wispctl git-hook with real git repositories in a private folder: a plain commit is staged, with
# its GitHub address when origin is on github.com (https and ssh); a hook already there still runs
# and comes back on uninstall; core.hooksPath is followed; merges, amends, cherry-picks and rebases
# stage nothing; with Wisp's home unwritable the commit still succeeds.
set -euo pipefail
wispctl=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
tmp=$(mktemp -d /tmp/wisp-git-hook-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home WISP_HOME_DIR=$tmp/wisp GIT_CONFIG_NOSYSTEM=1
mkdir -p "$HOME"
git config --global user.name "Sam Tester"
git config --global user.email sam@example.com
git config --global init.defaultBranch main
fail() {
  echo "FAIL: $*" >&2
  [ -f "$WISP_HOME_DIR/git-hook.log" ] && sed 's/^/git-hook.log: /' "$WISP_HOME_DIR/git-hook.log" >&2
  exit 1
}
expect() { [ "$1" = "$2" ] || fail "got '$1', expected '$2'"; }

# The staged lines as "text<TAB>link", oldest first.
staged() {
  "$wispctl" list --json | python3 -c '
import json, sys
for e in sorted(json.load(sys.stdin), key=lambda e: e["createdAt"]):
    print("%s\t%s" % (e["rawText"], e.get("githubPrUrl") or ""))'
}
# Waits until exactly N lines are staged (the hook stages in the background).
wait_staged() {
  for _ in $(seq 1 200); do
    [ "$(staged | wc -l)" -ge "$1" ] && break
    sleep 0.05
  done
  expect "$(staged | wc -l)" "$1"
}
# Waits until no hook's background staging of ours is running, then checks that N lines are staged.
still_staged() {
  for _ in $(seq 1 200); do
    pgrep -f -- "$wispctl git-hook run" >/dev/null || break
    sleep 0.05
  done
  expect "$(staged | wc -l)" "$1"
}
new_repo() {
  git init -q "$tmp/$1"
  echo "$1" >"$tmp/$1/README"
  git -C "$tmp/$1" add README
  git -C "$tmp/$1" commit -q -m "Start $1"
}
commit() { # commit REPO MESSAGE: a new file each time, so that branches merge without conflicts
  local repo=$1 message=$2
  echo "$message" >"$tmp/$repo/${message// /_}.txt"
  git -C "$tmp/$repo" add -A
  git -C "$tmp/$repo" commit -q -m "$message"
}
sha() { git -C "$tmp/$1" rev-parse HEAD; }

echo "--- a plain commit, no remote: the subject alone"
new_repo plain
cd "$tmp/plain"
expect "$("$wispctl" git-hook status)" "No Wisp hook in $tmp/plain"
expect "$("$wispctl" git-hook install)" "Wisp's post-commit hook is installed in $tmp/plain"
expect "$("$wispctl" git-hook install)" "Wisp's post-commit hook is installed in $tmp/plain"
cd "$tmp"
commit plain "Fixed the login redirect"
wait_staged 1
expect "$(staged)" "$(printf 'Fixed the login redirect\t')"
expect "$("$wispctl" invoke git_hook_list)" "{\"repositories\":[{\"repo\":\"$tmp/plain\",\"installed\":true}]}"

echo "--- origin on github.com over https and over ssh: the commit's address"
new_repo https
git -C "$tmp/https" remote add origin https://github.com/octo/app.git
"$wispctl" git-hook install "$tmp/https" >/dev/null
commit https "Reviewed the billing plan"
wait_staged 2
expect "$(staged | tail -n1)" "$(printf 'Reviewed the billing plan\thttps://github.com/octo/app/commit/%s' "$(sha https)")"
new_repo ssh
git -C "$tmp/ssh" remote add origin git@github.com:octo/api.git
"$wispctl" git-hook install "$tmp/ssh" >/dev/null
commit ssh "Shipped the rate limiter"
wait_staged 3
expect "$(staged | tail -n1)" "$(printf 'Shipped the rate limiter\thttps://github.com/octo/api/commit/%s' "$(sha ssh)")"
# Another host: the subject alone.
git -C "$tmp/ssh" remote set-url origin https://gitlab.example.com/octo/api.git
commit ssh "Moved the docs"
wait_staged 4
expect "$(staged | tail -n1)" "$(printf 'Moved the docs\t')"

echo "--- merges, amends, cherry-picks and rebases stage nothing"
git -C "$tmp/plain" checkout -q -b side
commit plain "Side work"
wait_staged 5
git -C "$tmp/plain" checkout -q main
commit plain "Main work"
wait_staged 6
git -C "$tmp/plain" commit -q --amend -m "Main work, amended"
still_staged 6
git -C "$tmp/plain" merge -q --no-edit side >/dev/null 2>&1 || fail "the merge failed"
[ "$(git -C "$tmp/plain" rev-list --parents -n1 HEAD | wc -w)" = 3 ] || fail "no merge commit was made"
still_staged 6
git -C "$tmp/plain" checkout -q -b picked main~1
git -C "$tmp/plain" cherry-pick side >/dev/null 2>&1 || fail "the cherry-pick failed"
still_staged 6
git -C "$tmp/plain" checkout -q side
git -C "$tmp/plain" rebase -q picked~1 >/dev/null 2>&1 || fail "the rebase failed"
still_staged 6

echo "--- a hook already there runs first, and uninstall puts it back"
new_repo chained
printf '#!/bin/sh\necho ran >>"%s/chained.ran"\nexit 3\n' "$tmp" >"$tmp/chained/.git/hooks/post-commit"
chmod +x "$tmp/chained/.git/hooks/post-commit"
before=$(cat "$tmp/chained/.git/hooks/post-commit")
expect "$("$wispctl" git-hook install "$tmp/chained")" \
  "Wisp's post-commit hook is installed in $tmp/chained (the hook that was there before runs first)"
commit chained "Chained commit"
wait_staged 7
expect "$(cat "$tmp/chained.ran")" ran
expect "$("$wispctl" git-hook uninstall "$tmp/chained")" "No Wisp hook in $tmp/chained"
expect "$(cat "$tmp/chained/.git/hooks/post-commit")" "$before"
[ ! -e "$tmp/chained/.git/hooks/post-commit.before-wisp" ] || fail "the moved hook was left behind"
commit chained "After uninstall"
still_staged 7
expect "$(cat "$tmp/chained.ran")" "$(printf 'ran\nran')"
# Uninstall never removes a hook that is not ours.
expect "$("$wispctl" git-hook uninstall "$tmp/chained")" "No Wisp hook in $tmp/chained"
expect "$(cat "$tmp/chained/.git/hooks/post-commit")" "$before"

echo "--- core.hooksPath"
new_repo hookspath
git -C "$tmp/hookspath" config core.hooksPath .githooks
"$wispctl" git-hook install "$tmp/hookspath" >/dev/null
[ -x "$tmp/hookspath/.githooks/post-commit" ] || fail "the hook is not in core.hooksPath"
[ ! -e "$tmp/hookspath/.git/hooks/post-commit" ] || fail "the hook went to .git/hooks"
commit hookspath "Hooks path commit"
wait_staged 8

echo "--- the list Settings shows, after a repository is deleted"
rm -rf "$tmp/https"
list=$("$wispctl" invoke git_hook_list)
grep -qF "{\"repo\":\"$tmp/https\",\"installed\":false}" <<<"$list" || fail "list: $list"
"$wispctl" git-hook uninstall "$tmp/https" >/dev/null
grep -qF "$tmp/https" <<<"$("$wispctl" invoke git_hook_list)" && fail "the deleted repository is still listed"

echo "--- Wisp's home unwritable: the commit still succeeds"
good_home=$WISP_HOME_DIR
touch "$tmp/not-a-folder"
WISP_HOME_DIR=$tmp/not-a-folder/wisp commit plain "Committed while Wisp cannot write" ||
  fail "the commit failed"
[ "$(git -C "$tmp/plain" log -1 --format=%s)" = "Committed while Wisp cannot write" ] || fail "no commit"
WISP_HOME_DIR=$good_home still_staged 8

echo "--- not a repository"
mkdir "$tmp/plain-folder"
if out=$("$wispctl" git-hook install "$tmp/plain-folder" 2>&1); then fail "installed outside a repository: $out"; fi
grep -q "Not a git repository" <<<"$out" || fail "unexpected: $out"

echo "git hook test passed"
