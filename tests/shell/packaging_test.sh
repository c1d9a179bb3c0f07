#!/usr/bin/env bash
# The desktop integration files validate and the icons have the sizes their names promise.
set -euo pipefail
dir=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
desktop-file-validate "$dir/io.wispapp.Wisp.desktop"
desktop-file-validate "$dir/io.wispapp.Wisp.autostart.desktop"
appstreamcli validate --no-net "$dir/io.wispapp.Wisp.metainfo.xml"
for entry in 32x32.png:32 128x128.png:128 128x128@2x.png:256; do
  file=${entry%%:*} size=${entry##*:}
  header=$(od -An -tu1 -j16 -N8 "$dir/icons/$file" | tr -s ' ')
  read -r _ _ w1 w0 _ _ h1 h0 <<<"$header"
  [ $((w1 * 256 + w0)) -eq "$size" ] && [ $((h1 * 256 + h0)) -eq "$size" ] || fail "$file is not ${size}x${size}"
done
grep -q '<svg' "$dir/icons/wisp.svg" || fail "wisp.svg is not an SVG image"
