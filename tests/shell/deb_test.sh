#!/usr/bin/env bash
# The .deb made by CPack from this build: its name, its control file (dependencies from
# dpkg-shlibdeps), its contents (the app, wispctl and the desktop files, no stand-in server, no
# system-wide autostart), the unpacked wispctl runs, and the packaged desktop files validate.
# Usage: deb_test.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d /tmp/wisp-deb-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# gzip keeps the test quick; the package itself is the same.
cpack --config "$build/CPackConfig.cmake" -B "$tmp/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb=$tmp/out/wisp_1.0.0_${arch}.deb
[ -f "$deb" ] || fail "no $deb; made: $(ls "$tmp/out")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = wisp ] || fail "Package: $(field Package)"
[ "$(field Version)" = 1.0.0 ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
depends=$(field Depends)
for lib in libqt6widgets6 libqt6dbus6 libqt6svg6 libsqlite3-0 libsecret-1-0 libxcb1 libc6; do
  grep -q "\\b$lib\\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] || fail "control file: $(dpkg-deb --info "$deb")"

dpkg-deb --contents "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$tmp/contents"
for path in /usr/bin/wisp /usr/bin/wispctl \
    /usr/share/applications/io.wispapp.Wisp.desktop \
    /usr/share/metainfo/io.wispapp.Wisp.metainfo.xml \
    /usr/share/wisp/autostart/io.wispapp.Wisp.desktop \
    /usr/share/icons/hicolor/scalable/apps/io.wispapp.Wisp.svg \
    /usr/share/icons/hicolor/32x32/apps/io.wispapp.Wisp.png \
    /usr/share/icons/hicolor/128x128/apps/io.wispapp.Wisp.png \
    /usr/share/icons/hicolor/256x256/apps/io.wispapp.Wisp.png; do
  grep -qx "$path" "$tmp/contents" || fail "the package lacks $path"
done
! grep -q 'standin' "$tmp/contents" || fail "the stand-in server is packaged"
! grep -q '^/etc/xdg/autostart' "$tmp/contents" || fail "starting at login must stay off until the user turns it on"

dpkg-deb -x "$deb" "$tmp/root"
version=$("$tmp/root/usr/bin/wispctl" --version) || fail "the unpacked wispctl does not run"
[ "$version" = "wispctl 1.0.0" ] || fail "wispctl --version said $version"
desktop-file-validate "$tmp/root/usr/share/applications/io.wispapp.Wisp.desktop"
desktop-file-validate "$tmp/root/usr/share/wisp/autostart/io.wispapp.Wisp.desktop"
appstreamcli validate --no-net "$tmp/root/usr/share/metainfo/io.wispapp.Wisp.metainfo.xml"
echo "deb test passed"
