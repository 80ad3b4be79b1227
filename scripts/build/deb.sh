#!/usr/bin/env bash
# Builds the Debian package of the current tree and copies it into OUT_DIR:
#
#   scripts/build/deb.sh OUT_DIR
#
# prints the package's path (the only line on standard output). It builds
# afresh in build-deb/, as Debian lays out a game (/usr/games, data in
# /usr/share/lanewarden), Release, without the tests, with Debian's
# hardening flags (dpkg-buildflags). tests/packages/linux/check_deb.sh checks the
# package.
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
build=$PWD/build-deb

scripts/install-deps.sh --deb >&2
# Stack protector, fortified functions, read-only relocations bound at
# start: the flags Debian builds its packages with (PIE is the compiler's
# default). CMake reads CFLAGS, CXXFLAGS and LDFLAGS, not CPPFLAGS.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CFLAGS="$CFLAGS $CPPFLAGS" CXXFLAGS="$CXXFLAGS $CPPFLAGS" LDFLAGS
# And no path of this clone or of the dependency folder in the game.
# shellcheck source=scripts/deps/cache.sh
. scripts/deps/cache.sh

# Afresh: a build folder keeps the flags it was first configured with.
rm -rf "$build"
# Only what the package holds is built: cpack then builds nothing more.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLANEWARDEN_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >&2
cmake --build "$build" -j2 --target lanewarden lanewarden-documents >&2
(cd "$build" && cpack -G DEB) >&2
debs=("$build"/lanewarden_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "$0: cpack made no single .deb" >&2; exit 1; }
cp "${debs[0]}" "$out/"
echo "$out/$(basename "${debs[0]}")"
