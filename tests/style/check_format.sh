#!/usr/bin/env bash
# check_format.sh [--fix] CLANG_FORMAT SOURCE_DIR — fails listing the files that differ from
# .clang-format; with --fix, formats them in place instead.
set -euo pipefail
fix=false
if [ "${1:-}" = --fix ]; then
  fix=true
  shift
fi
clang_format=$1
cd "$2"
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find src tests tools bench -name '*.cpp' -o -name '*.h')
if $fix; then
  echo "$files" | xargs "$clang_format" -i
  echo "Formatted $(echo "$files" | wc -l) C++ files."
  exit 0
fi
bad=$(echo "$files" | xargs "$clang_format" --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
  echo "Not formatted with clang-format (run: cmake --build <build tree> --target format):"
  echo "$bad"
  exit 1
fi
echo "All C++ files follow .clang-format."
