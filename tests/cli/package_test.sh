#!/usr/bin/env bash
# The Debian package made from a build folder holds both programs, the
# desktop entry, the icon and the man page, with its dependencies and fields
# filled; and an install into a temporary DESTDIR gives a slotwise-cli that
# runs. Usage: package_test.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  fail "cpack did not make the package"
fi
deb=$(find "$work/package" -maxdepth 1 -name 'slotwise_*.deb')
[ -n "$deb" ] || fail "no slotwise_*.deb in $(ls "$work/package")"
[ "$(basename "$deb")" = "slotwise_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "unexpected file name $(basename "$deb")"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/slotwise ./usr/bin/slotwise-cli \
  ./usr/share/applications/slotwise.desktop \
  ./usr/share/icons/hicolor/scalable/apps/slotwise.svg \
  ./usr/share/icons/hicolor/16x16/apps/slotwise.png \
  ./usr/share/icons/hicolor/48x48/apps/slotwise.png \
  ./usr/share/icons/hicolor/256x256/apps/slotwise.png \
  ./usr/share/man/man1/slotwise-cli.1.gz; do
  grep -qxF "$f" <<<"$files" || fail "$f is not in the package"
done

# dpkg-shlibdeps found the libraries: the window's Qt, and the C library both link.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6; do
  grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
for field in Section Maintainer Description Version; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the $field field is empty"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "version $(dpkg-deb -f "$deb" Version)"

if command -v desktop-file-validate >/dev/null; then
  dpkg-deb -x "$deb" "$work/contents"
  desktop-file-validate "$work/contents/usr/share/applications/slotwise.desktop" ||
    fail "the desktop entry is not valid"
fi

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"
[ -f "$work/root/usr/share/man/man1/slotwise-cli.1.gz" ] || fail "no man page installed"
out=$("$work/root/usr/bin/slotwise-cli" --version)
[ "$out" = "slotwise-cli $version" ] || fail "installed slotwise-cli --version printed '$out'"
echo "package $(basename "$deb") holds $(wc -l <<<"$files") entries; the installed program runs"
