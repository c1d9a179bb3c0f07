#!/usr/bin/env bash
# check_map_gap.sh SOURCE_DIR WORK_DIR — proves check_map.sh is not vacuous: on a copy of the map
# without its src/core/ipc line it must fail and name that folder.
set -euo pipefail
cd "$1"
mkdir -p "$2"
grep -v '`src/core/ipc/\?`' docs/ARCHITECTURE.md >"$2/map_without_ipc.md"
if tests/style/check_map.sh . "$2/map_without_ipc.md" >"$2/map_without_ipc.out"; then
  echo "check_map.sh passed a map without src/core/ipc."
  exit 1
fi
grep -qx src/core/ipc "$2/map_without_ipc.out" || { cat "$2/map_without_ipc.out"; exit 1; }
echo "check_map.sh names the folder missing from the map."
