#!/usr/bin/env bash
# Cross-builds LANEWARDEN for 64-bit Windows on Debian and packs it:
#
#   scripts/build/windows.sh
#
# leaves build-windows/dist/lanewarden-windows.zip (unzip anywhere, run
# lanewarden.exe) and build-windows/dist/lanewarden-setup.exe (an installer).
# SDL2, SDL2_image, SDL2_mixer and GoogleTest are built for Windows from Debian's own
# sources, at the versions the native build uses, into a folder outside
# the clone that later runs reuse:
#   ${LANEWARDEN_DEPS_DIR:-~/.cache/lanewarden-deps}/mingw64
# with one stamp per library in its stamps/ folder, named by its version and
# a hash of its recipe (options, toolchain file, compiler): changing any of
# them rebuilds it, and the libraries built on it, once.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
# shellcheck source=scripts/deps/cache.sh
. scripts/deps/cache.sh
build=$root/build-windows
deps=${LANEWARDEN_DEPS_DIR:-$HOME/.cache/lanewarden-deps}
prefix=$deps/mingw64
toolchain=$root/cmake/mingw-w64-x86_64.cmake
compiler=x86_64-w64-mingw32-g++-posix
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))

# --- what the build needs from Debian ---
scripts/install-packages.sh cmake make pkg-config dpkg-dev \
  g++-mingw-w64-x86-64-posix nsis zip imagemagick python3 \
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libspng-dev googletest

# --- libraries for Windows, each built once per version and recipe ---

installed_version() {
  dpkg-query -W -f='${source:Version}' "$1"
}

# library_stamp NAME VERSION [CMAKE_ARGS...]: the stamp of that version
# built with those options, this toolchain file and this compiler.
library_stamp() {
  local name=$1 version=$2
  shift 2
  echo "$prefix/stamps/$name-$version-$(recipe_key <(printf '%s\n' "$@") "$toolchain" <("$compiler" --version))"
}

# library_fresh NAME VERSION NEEDED [CMAKE_ARGS...]: true, and says so,
# when that build is in the prefix and none of the libraries it needs
# (NEEDED: names separated by spaces) was rebuilt since.
library_fresh() {
  local name=$1 version=$2 name_needed needed=()
  for name_needed in $3; do
    needed+=("$prefix/stamps/$name_needed")
  done
  shift 3
  stamp_fresh "$(library_stamp "$name" "$version" "$@")" "${needed[@]}" || return 1
  echo "$name $version: already built in $prefix"
}

# build_library NAME VERSION SOURCE_DIR [CMAKE_ARGS...]
# Builds a CMake project with the Windows toolchain and installs it into
# the prefix, then stamps that build.
build_library() {
  local name=$1 version=$2 source=$3
  shift 3
  echo "$name $version: building for Windows"
  local work=$deps/build/mingw64-$name
  rm -rf "$work"
  mkdir -p "$deps/build"
  cmake -S "$source" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" "$@" > "$work.log" 2>&1 ||
    { cat "$work.log" >&2; exit 1; }
  cmake --build "$work" -j"$jobs" >> "$work.log" 2>&1 || { tail -50 "$work.log" >&2; exit 1; }
  cmake --install "$work" >> "$work.log" 2>&1 || { tail -50 "$work.log" >&2; exit 1; }
  rm -rf "$work" "$work.log"
  mkdir -p "$prefix/stamps"
  stamp_built "$(library_stamp "$name" "$version" "$@")"
}

# debian_library NAME DEV_PACKAGE NEEDED [CMAKE_ARGS...]
# The library behind an installed -dev package, built from Debian's source
# of the installed version (fetched only when it is to be built).
debian_library() {
  local name=$1 dev_package=$2 needed=$3
  shift 3
  local version source
  version=$(installed_version "$dev_package")
  library_fresh "$name" "$version" "$needed" "$@" && return
  source=$(scripts/deps/debian-source.sh "$dev_package" "$deps/src")
  build_library "$name" "$version" "$source" "$@"
  rm -rf "$source"
}

mkdir -p "$deps"
# One build at a time in the shared folder (CI and a developer, say).
exec 9> "$deps/mingw64.lock"
flock 9
debian_library SDL2 libsdl2-dev "" \
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
# PNG through the stb_image code inside SDL2_image: every other format and
# outside library off.
debian_library SDL2_image libsdl2-image-dev SDL2 \
  -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
  -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
  -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
  -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
# WAV, and Ogg Vorbis through the stb_vorbis code inside SDL2_mixer: every
# other format and outside library off.
debian_library SDL2_mixer libsdl2-mixer-dev SDL2 \
  -DBUILD_SHARED_LIBS=ON -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVE=ON
# Debian ships GoogleTest as source in /usr/src/googletest.
gtest_version=$(installed_version googletest)
gtest_options=(-DBUILD_GMOCK=OFF -Dgtest_force_shared_crt=ON)
library_fresh GoogleTest "$gtest_version" "" "${gtest_options[@]}" ||
  build_library GoogleTest "$gtest_version" /usr/src/googletest "${gtest_options[@]}"
exec 9>&-

# --- the game and its tests ---
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_BUILD_TYPE=Release -DLANEWARDEN_TESTS=ON
cmake --build "$build" -j"$jobs"
cmake --build "$build" --target windows-packages
ls -l "$build/dist"
