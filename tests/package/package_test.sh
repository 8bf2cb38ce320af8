#!/usr/bin/env bash
# Makes the Debian package from a finished build, unpacks it into a temporary
# folder (nothing is installed on the machine) and checks what a user gets:
# vxr runs and reads a file, the window and its manual page, desktop entry and
# icons are there, and dpkg-shlibdeps filled in the dependencies.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package test: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/out/*.deb)
root=$work/root
dpkg-deb -x "$deb" "$root"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6widgets6 libspng0 qt6-qpa-plugins; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n 's/^project(.* VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" ] ||
  fail "the package's version is not the project's"

vxr=$root/usr/bin/vxr
# Output goes through files: with pipefail, grep -q closing a pipe early would fail the writer.
"$vxr" --version >"$work/version" && grep -q '^vxr [0-9]' "$work/version" || fail "vxr --version"
"$vxr" demo "$work/demo" >/dev/null
"$vxr" info "$work/demo/UNIT.BIN" >"$work/info" && grep -q "UNIT.BIN" "$work/info" || fail "vxr info on the demo UNIT.BIN"
[ -x "$root/usr/bin/vxr-unitwldface" ] || fail "the window is missing"
zcat -f "$root"/usr/share/man/man1/vxr.1* >"$work/manual" && grep -q '^\.TH VXR 1' "$work/manual" ||
  fail "the manual page is missing"
[ -f "$root/usr/share/doc/vxr-unitwldface/README.md" ] || fail "the README is missing"
[ -f "$root/usr/share/icons/hicolor/48x48/apps/vxr-unitwldface.png" ] || fail "the icon is missing"
desktop-file-validate "$root/usr/share/applications/vxr-unitwldface.desktop" || fail "the desktop entry is not valid"
echo "package test: $(basename "$deb") unpacks, vxr runs, the desktop entry is valid"
