#!/usr/bin/env bash
# Builds the Debian package build/package/vxr-unitwldface_VERSION_ARCH.deb: the
# window, vxr with its manual page, the desktop entry, the icons and the
# README. Built as Release with Debian's own compiler and linker flags
# (hardening included), as a Debian package build would; install it with
#   sudo apt install ./build/package/vxr-unitwldface_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build=build/package-build
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DVXR_BUILD_TESTS=OFF -DVXR_BUILD_BENCH=OFF >/dev/null
cmake --build "$build"
mkdir -p build/package
(cd "$build" && cpack -G DEB -B "$PWD/../package" >/dev/null)
rm -rf build/package/_CPack_Packages
ls build/package/*.deb
