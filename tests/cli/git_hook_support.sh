# Sourced by the git hook tests: a private home and git identity, the wispctl under test ($1), and
# helpers that read what was staged.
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

