#!/usr/bin/env bash
# wispctl git-hook with real git repositories in a private folder: a plain commit is staged, with
# its GitHub address when origin is on github.com (https and ssh); a hook already there still runs
# and comes back on uninstall; a core.hooksPath of the repository's git directory is followed; merges, amends, cherry-picks and rebases
# stage nothing; with Wisp's home unwritable the commit still succeeds.
set -euo pipefail
. "$(dirname "$0")/git_hook_support.sh"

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

echo "--- a hook already there keeps its name and runs as before; uninstall restores it byte for byte"
new_repo chained
printf '#!/bin/sh\necho ran >>"%s/chained.ran"\nexit 3\n' "$tmp" >"$tmp/chained/.git/hooks/post-commit"
chmod 750 "$tmp/chained/.git/hooks/post-commit"
cp -p "$tmp/chained/.git/hooks/post-commit" "$tmp/chained.before"
expect "$("$wispctl" git-hook install "$tmp/chained")" \
  "Wisp's post-commit hook is installed in $tmp/chained (in the post-commit hook that was there, which runs as before)"
commit chained "Chained commit"
wait_staged 7
expect "$(cat "$tmp/chained.ran")" ran
expect "$(ls "$tmp/chained/.git/hooks" | grep -c post-commit)" 1
expect "$("$wispctl" git-hook uninstall "$tmp/chained")" "No Wisp hook in $tmp/chained"
cmp "$tmp/chained/.git/hooks/post-commit" "$tmp/chained.before" || fail "the hook was not restored"
expect "$(stat -c %a "$tmp/chained/.git/hooks/post-commit")" 750
commit chained "After uninstall"
still_staged 7
expect "$(cat "$tmp/chained.ran")" "$(printf 'ran\nran')"
# Uninstall never removes a hook that is not ours.
expect "$("$wispctl" git-hook uninstall "$tmp/chained")" "No Wisp hook in $tmp/chained"
cmp "$tmp/chained/.git/hooks/post-commit" "$tmp/chained.before" || fail "uninstall changed a hook not ours"

echo "--- core.hooksPath inside the git directory"
new_repo hookspath
git -C "$tmp/hookspath" config core.hooksPath .git/own-hooks
"$wispctl" git-hook install "$tmp/hookspath" >/dev/null
[ -x "$tmp/hookspath/.git/own-hooks/post-commit" ] || fail "the hook is not in core.hooksPath"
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
