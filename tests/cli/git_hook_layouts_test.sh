#!/usr/bin/env bash
# wispctl git-hook in the hook layouts users have, with real git repositories: the repository's own
# hooks folder, a global and a shared core.hooksPath, one in a clone of a team's hooks or in another
# repository's git directory, a tracked hooks folder, a folder reached through a symlink, hook
# managers (a dispatcher script, a symlinked dispatcher), hooks that are not shell scripts, worktrees
# and an earlier release's layout. For each: what install answers, that a refused install leaves the
# folder exactly as it was, that what a commit stages is that commit and only for the repositories
# the hook was installed in, and that uninstall leaves the hooks folder byte for byte as it was. Then
# the hook against a HEAD that moves on, and run twice for a commit.
set -euo pipefail
. "$(dirname "$0")/git_hook_support.sh"

# Everything in a folder: names, types, modes, link targets and contents.
snapshot() {
  [ -d "$1" ] || { echo "(no folder)"; return; }
  (cd "$1" && find . -printf '%p %y %m %l\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
count_staged() { staged | cut -f1 | grep -cxF -- "$1" || true; }
hooks_of() { git -C "$1" rev-parse --path-format=absolute --git-path hooks; }
listed() { "$wispctl" invoke git_hook_list; }

# A dispatcher that runs hooks/manager/<name it was run by>, as hook managers install it.
dispatcher='#!/bin/sh
hook=$(basename "$0")
echo "$hook" >>"$(git rev-parse --git-dir)/manager.log"
exec "$(dirname "$0")/manager/$hook" "$@"
'

# Each layout makes the repository $tmp/<name> (and what it needs) and sets `target`, the folder
# install is given.
layout_own() { new_repo own; target=$tmp/own; }
layout_global() {
  mkdir -p "$tmp/global-hooks"
  printf '#!/bin/sh\necho "global hook in $(pwd)" >>"%s/global.ran"\n' "$tmp" >"$tmp/global-hooks/post-commit"
  chmod 755 "$tmp/global-hooks/post-commit"
  git config --global core.hooksPath "$tmp/global-hooks"
  new_repo global; new_repo global-other; new_repo global-third
  target=$tmp/global
}
layout_shared() {
  mkdir -p "$tmp/shared-hooks"
  new_repo shared; new_repo shared-other
  git -C "$tmp/shared" config core.hooksPath "$tmp/shared-hooks"
  git -C "$tmp/shared-other" config core.hooksPath "$tmp/shared-hooks"
  target=$tmp/shared
}
layout_team_hooks() { # a clone of the team's hooks, named by core.hooksPath
  new_repo team-hooks
  printf '#!/bin/sh\necho team\n' >"$tmp/team-hooks/post-commit"
  chmod 755 "$tmp/team-hooks/post-commit"
  git -C "$tmp/team-hooks" add post-commit && git -C "$tmp/team-hooks" commit -q -m "Team hook"
  new_repo team
  git -C "$tmp/team" config core.hooksPath "$tmp/team-hooks"
  target=$tmp/team
}
layout_other_git_dir() { # another repository's own hooks folder
  new_repo other-owner
  new_repo other_git_dir
  git -C "$tmp/other_git_dir" config core.hooksPath "$tmp/other-owner/.git/hooks"
  target=$tmp/other_git_dir
}
layout_tracked() {
  new_repo tracked
  mkdir "$tmp/tracked/.githooks"
  printf '#!/bin/sh\necho tracked\n' >"$tmp/tracked/.githooks/post-commit"
  chmod 755 "$tmp/tracked/.githooks/post-commit"
  git -C "$tmp/tracked" add .githooks && git -C "$tmp/tracked" commit -q -m "Share the hooks"
  git -C "$tmp/tracked" config core.hooksPath .githooks
  target=$tmp/tracked
}
layout_tracked_empty() { # not yet a file in it: still the working tree's
  new_repo tracked_empty
  git -C "$tmp/tracked_empty" config core.hooksPath hooks
  target=$tmp/tracked_empty
}
layout_symlinked() {
  new_repo symlinked
  mkdir -p "$tmp/symlinked/src/deep"
  ln -s "$tmp/symlinked/src/deep" "$tmp/deep-link"
  target=$tmp/deep-link
}
layout_manager() {
  new_repo manager
  local hooks=$tmp/manager/.git/hooks
  mkdir "$hooks/manager"
  printf '%s' "$dispatcher" >"$hooks/post-commit"
  printf '#!/bin/sh\necho "managed $1" >>"%s/manager.ran"\n' "$tmp" >"$hooks/manager/post-commit"
  chmod 755 "$hooks/post-commit" "$hooks/manager/post-commit"
  target=$tmp/manager
}
layout_manager_symlink() {
  new_repo manager_symlink
  local hooks=$tmp/manager_symlink/.git/hooks
  printf '%s' "$dispatcher" >"$hooks/dispatch"
  chmod 755 "$hooks/dispatch"
  ln -s dispatch "$hooks/post-commit"
  ln -s dispatch "$hooks/pre-commit"
  target=$tmp/manager_symlink
}
# with_hook NAME MODE TEXT: a repository whose post-commit hook is TEXT, with that mode.
with_hook() {
  new_repo "$1"
  printf '%s' "$3" >"$tmp/$1/.git/hooks/post-commit"
  chmod "$2" "$tmp/$1/.git/hooks/post-commit"
  target=$tmp/$1
}
layout_python() { with_hook python 755 $'#!/usr/bin/env python3\nprint("hi")\n'; }
layout_not_executable() { with_hook not_executable 644 $'#!/bin/sh\necho off\n'; }
layout_no_line_break() { with_hook no_line_break 700 '#!/bin/sh -e'; }
layout_worktree() {
  new_repo worktree
  git -C "$tmp/worktree" worktree add -q -b linked "$tmp/worktree-linked"
  target=$tmp/worktree-linked
}

# While the hook is installed: what else the layout must show.
while_global() {
  commit global-other "Commit in an unrelated repository"
  still_staged "$total"
  expect "$(count_staged "Commit in an unrelated repository")" 0
  grep -q "global hook in $tmp/global-other" "$tmp/global.ran" || fail "the global hook did not run"
  expect "$("$wispctl" git-hook status "$tmp/global-third")" \
    "No Wisp hook in $tmp/global-third (the shared hooks folder $tmp/global-hooks has it for other repositories; \"wispctl git-hook install\" here adds this one)"
  expect "$(listed)" "{\"repositories\":[{\"repo\":\"$tmp/global\",\"installed\":true}]}"
}
while_shared() {
  "$wispctl" git-hook install "$tmp/shared-other" >/dev/null
  commit shared-other "Commit in the other sharer"
  total=$((total + 1)); wait_staged "$total"
  "$wispctl" git-hook uninstall "$tmp/shared-other" >/dev/null
  # The hook stays for the repository still listed; the other one stages nothing any more.
  expect "$("$wispctl" git-hook status "$tmp/shared")" \
    "Wisp's post-commit hook is installed in $tmp/shared (through the shared hooks folder $tmp/shared-hooks, for this repository only)"
  commit shared-other "After the other sharer left"
  still_staged "$total"
}
while_symlinked() {
  [ -x "$tmp/symlinked/.git/hooks/post-commit" ] || fail "the hook is not in the repository's .git/hooks"
  [ ! -e "$tmp/.git" ] && [ ! -e "$tmp/symlinked/src/.git" ] || fail "a bogus .git was made"
  expect "$("$wispctl" git-hook status "$tmp/deep-link")" "Wisp's post-commit hook is installed in $tmp/symlinked"
}
while_manager() {
  expect "$(cat "$tmp/manager/.git/manager.log")" post-commit
  expect "$(cat "$tmp/manager.ran")" "managed "
}
while_worktree() {
  commit worktree "Commit in the main worktree"
  total=$((total + 1)); wait_staged "$total"
  expect "$("$wispctl" git-hook status "$tmp/worktree")" "Wisp's post-commit hook is installed in $tmp/worktree"
}

total=0
# layout           outcome    what install says (a part of it)
while read -r name outcome said <&3; do
  echo "--- $name"
  "layout_$name"
  repo=$(git -C "$target" rev-parse --show-toplevel)
  hooks=$(hooks_of "$target")
  before=$(snapshot "$hooks")
  if out=$("$wispctl" git-hook install "$target" 2>&1); then installed=yes; else installed=no; fi
  grep -qF -- "$said" <<<"$out" || fail "$name: install answered: $out"
  if [ "$outcome" = refused ]; then
    expect "$installed" no
    expect "$(snapshot "$hooks")" "$before"
    grep -qF "\"$repo\"" <<<"$(listed)" && fail "$name: listed after a refused install"
    [ -z "$(git -C "$repo" status --porcelain)" ] || fail "$name: the working tree changed"
    continue
  fi
  expect "$installed" yes
  commit "$(basename "$repo")" "Commit in $name"
  total=$((total + 1)); wait_staged "$total"
  expect "$(count_staged "Commit in $name")" 1
  if declare -F "while_$name" >/dev/null; then "while_$name"; fi
  expect "$("$wispctl" git-hook uninstall "$target")" "No Wisp hook in $repo"
  expect "$(snapshot "$hooks")" "$before"
  commit "$(basename "$repo")" "After uninstall in $name"
  still_staged "$total"
  git config --global --unset core.hooksPath || true
done 3<<'EOF'
own               installed  Wisp's post-commit hook is installed in
global            installed  (in the post-commit hook that was there, which runs as before) (through the shared hooks folder
shared            installed  (through the shared hooks folder
team_hooks        refused    inside the working tree of the repository at
other_git_dir     refused    the hooks folder of another repository
tracked           refused    a folder inside this repository's working tree
tracked_empty     refused    a folder inside this repository's working tree
symlinked         installed  Wisp's post-commit hook is installed in
manager           installed  (in the post-commit hook that was there, which runs as before)
manager_symlink   refused    is a symbolic link
python            refused    is a python3 script, not a shell script
not_executable    refused    is not executable
no_line_break     installed  (in the post-commit hook that was there, which runs as before)
worktree          installed  Wisp's post-commit hook is installed in
EOF

echo "--- an earlier release's layout (the own hook moved aside) is put back"
new_repo legacy
hooks=$tmp/legacy/.git/hooks
printf '#!/bin/sh\necho mine\n' >"$hooks/post-commit.before-wisp"
chmod 755 "$hooks/post-commit.before-wisp"
cp -p "$hooks/post-commit.before-wisp" "$tmp/legacy.mine"
printf '#!/bin/sh\n# wisp-git-hook: stages each new commit in Wisp\n"$(dirname "$0")/post-commit.before-wisp"\n' \
  >"$hooks/post-commit"
chmod 755 "$hooks/post-commit"
"$wispctl" git-hook install "$tmp/legacy" >/dev/null
[ ! -e "$hooks/post-commit.before-wisp" ] || fail "the moved hook was left aside"
"$wispctl" git-hook uninstall "$tmp/legacy" >/dev/null
cmp "$hooks/post-commit" "$tmp/legacy.mine" || fail "the own hook did not come back"

echo "--- HEAD is read before the hook goes to the background"
new_repo moving
"$wispctl" git-hook install "$tmp/moving" >/dev/null
# A git that takes its time: HEAD moves on meanwhile, as it does when commits follow each other.
mkdir "$tmp/slow-bin"
printf '#!/bin/sh\nsleep 0.5\nexec %s "$@"\n' "$(command -v git)" >"$tmp/slow-bin/git"
chmod 755 "$tmp/slow-bin/git"
no_hooks() { git -C "$tmp/moving" -c core.hooksPath=/dev/null "$@"; }
no_hooks commit -q --allow-empty -m "The first of two"
first=$(sha moving)
# The hook for the first commit, and the second commit as soon as it returns.
(cd "$tmp/moving" && PATH=$tmp/slow-bin:$PATH .git/hooks/post-commit)
no_hooks commit -q --allow-empty -m "The second of two"
total=$((total + 1)); wait_staged "$total"
still_staged "$total"
expect "$(count_staged "The first of two")" 1
expect "$(count_staged "The second of two")" 0

echo "--- the hook run again for a commit stages it once"
(cd "$tmp/moving" && "$wispctl" git-hook run "$first" && "$wispctl" git-hook run "$first")
still_staged "$total"

echo "--- quick commits: each staged once"
for i in $(seq 1 40); do
  git -C "$tmp/moving" commit -q --allow-empty -m "Quick commit $i"
done
total=$((total + 40)); wait_staged "$total"
still_staged "$total"
for i in $(seq 1 40); do
  expect "$(count_staged "Quick commit $i")" 1
done

echo "git hook layouts test passed"
