#!/usr/bin/env bash
# check_format.sh CLANG_FORMAT SOURCE_DIR — fails listing the files that differ from .clang-format.
set -euo pipefail
clang_format=$1
cd "$2"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench -name '*.cpp' -o -name '*.h')
bad=$(echo "$files" | xargs "$clang_format" --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
  echo "Not formatted with clang-format (run: clang-format -i FILE):"
  echo "$bad"
  exit 1
fi
echo "All C++ files follow .clang-format."
