#!/usr/bin/env bash
# check_map.sh SOURCE_DIR [MAP] — fails when docs/ARCHITECTURE.md and the tree disagree about folders.
#
# The folders that must be on the map are read from the tree, never listed here: src/<part>,
# src/<part>/<folder> (src/core/store, src/views/home, ...), tests/<layer> and tools/<tool>, each
# counted when it holds a file that git tracks or would track (not an ignored one). The map names a
# folder as a path in backticks, with or without a trailing slash (`src/core/ipc`, `tests/views/`). Every path the map names under src/,
# tests/ or tools/ must also exist, as a folder, a file or a module (`src/core/store/wal_state` for
# its .h and .cpp), so nothing that moved or went away stays listed; a path with a <placeholder>
# stands for many and is not looked up.
set -euo pipefail
cd "$1"
map=${2:-docs/ARCHITECTURE.md}
if [ ! -f "$map" ]; then
  echo "No map at $map."
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files=$(git ls-files --cached --others --exclude-standard src tests tools)
else
  files=$(find src tests tools -type f)
fi
# src/a/b.cpp counts src/a; src/a/b/c.cpp counts src/a and src/a/b; tests/ and tools/ one level.
folders=$(echo "$files" | awk -F/ '
  $1 == "src" && NF >= 3 { print $1 "/" $2 }
  $1 == "src" && NF >= 4 { print $1 "/" $2 "/" $3 }
  ($1 == "tests" || $1 == "tools") && NF >= 3 { print $1 "/" $2 }' | sort -u)

named=$(grep -o '`\(src\|tests\|tools\)/[^` ]*`' "$map" | tr -d '`' | sed 's:/$::' | sort -u)

missing=$(comm -23 <(echo "$folders") <(echo "$named"))
gone=""
for path in $named; do
  case $path in *'<'*) continue ;; esac
  [ -e "$path" ] || [ -e "$path.h" ] || [ -e "$path.cpp" ] || gone+="$path"$'\n'
done

status=0
if [ -n "$missing" ]; then
  echo "Folders missing from $map (name each as \`path\` where it belongs):"
  echo "$missing"
  status=1
fi
if [ -n "$gone" ]; then
  echo "Paths $map names that are not in the tree:"
  printf '%s' "$gone"
  status=1
fi
[ $status -eq 0 ] && echo "$map names all $(echo "$folders" | wc -l) folders, and nothing that is not there."
exit $status
