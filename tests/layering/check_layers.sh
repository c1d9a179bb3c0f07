#!/usr/bin/env bash
# check_layers.sh SRC INFO CXX — fails when the UI layer (SRC/client, SRC/views) reaches the store,
# the shell or the X server (the platform's window surface speaks to it), or when wisp_client links
# Qt Widgets. INFO holds what the build knows of the targets:
# <target>.includes (their include paths) and wisp_client.links (everything it links).
set -euo pipefail
src=$1 info=$2 cxx=$3
failures=0
fail() {
  echo "layering: $*"
  failures=$((failures + 1))
}

# Known debts: views that include shell headers today. Each is allowed exactly here and in
# src/views/CMakeLists.txt (wisp_layer_exception); moving the window registry behind the shell's
# own interface removes it. Nothing else may be added.
exceptions=(
  "views/app.cpp shell/windows.h"
)

# 1. The include lines of every client and views source.
for layer in client views; do
  [ -d "$src/$layer" ] || continue
  while IFS=: read -r file line text; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1/' <<<"$text")
    rel=${file#"$src"/}
    allowed=""
    for e in "${exceptions[@]}"; do
      [ "$e" = "$rel $header" ] && allowed=1
    done
    [ -n "$allowed" ] || fail "$rel:$line: includes $header"
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]*/)?(store|shell|xcb)/' \
             --include='*.cpp' --include='*.h' "$src/$layer" || true)
done

# 2. What the targets' include paths can reach: a source of wisp_client or wisp_views that includes
# a store or shell header, or the X connection, does not compile, whatever the include line looks
# like.
probe() {
  local target=$1 own=$2 out
  local flags=()
  while read -r dir; do [ -n "$dir" ] && flags+=("-I$dir"); done <"$info/$target.includes"
  if out=$({
    echo "#if !__has_include(\"$own\")"
    echo "#error $target does not find its own $own: the probe is broken"
    echo "#endif"
    for header in store/db.h store/queue.h store/credentials.h core/store/db.h shell/windows.h shell/run.h \
                  core/shell/windows.h platform/x11_connection.h; do
      echo "#if __has_include(\"$header\")"
      echo "#error $target reaches $header"
      echo "#endif"
    done
  } | "$cxx" -std=c++20 -E -x c++ "${flags[@]}" - -o /dev/null 2>&1); then
    return
  fi
  local errors
  errors=$(sed -n 's/.*#error \(.*\)/\1/p' <<<"$out")
  if [ -z "$errors" ]; then
    fail "the probe of $target did not run: $out"
    return
  fi
  while read -r message; do fail "$message"; done <<<"$errors"
}
probe wisp_client client/core_api.h
probe wisp_views views/app.h

# 3. The UI layer's logic links no widgets.
if grep -qE '^Qt6?::Widgets$' "$info/wisp_client.links"; then
  fail "wisp_client links Qt Widgets (through: $(tr '\n' ' ' <"$info/wisp_client.links"))"
fi

if [ "$failures" -gt 0 ]; then
  echo "layering: $failures violation(s)"
  exit 1
fi
echo "layering: ok"
