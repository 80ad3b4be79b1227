#!/usr/bin/env bash
# Builds the SDL2_mixer the Linux game links in: Debian's source of the
# installed libsdl2-mixer-dev, with WAV and its own stb_vorbis and nothing
# else, as a static library (the recipe the browser build uses,
# cmake/web/deps/SDL2_mixer). Debian's shared SDL2_mixer would load about
# seventy libraries at every start (FluidSynth, GLib, JACK, PulseAudio,
# libsndfile...) for formats the game never plays.
#
#   scripts/deps/sdl2-mixer.sh [--find]
#
# Prints the prefix it installed into, in a folder outside the clone that
# later builds reuse, keyed by the version, the recipe and the compiler:
#   ${LANEWARDEN_DEPS_DIR:-~/.cache/lanewarden-deps}/native/SDL2_mixer-<version>-<key>
# scripts/install-deps.sh builds it. --find builds nothing: it prints the
# prefix of that build, or fails when there is none; configuring the
# project looks it up so.
set -euo pipefail
[[ $# -eq 0 || $* == --find ]] || { echo "usage: $0 [--find]" >&2; exit 2; }
cd "$(dirname "$0")/../.."
repo=$PWD
# shellcheck source=scripts/deps/cache.sh
. scripts/deps/cache.sh
deps=${LANEWARDEN_DEPS_DIR:-$HOME/.cache/lanewarden-deps}/native
recipe=$repo/cmake/web/deps/SDL2_mixer
compiler=${CC:-cc}

version=$(dpkg-query -W -f='${source:Version}' libsdl2-mixer-dev 2>/dev/null) || {
  echo "$0: libsdl2-mixer-dev is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
key=$(recipe_key "$recipe"/* "$repo"/cmake/web/deps/*.cmake "$repo/scripts/deps/sdl2-mixer.sh" <("$compiler" --version))
prefix=$deps/SDL2_mixer-${version//[:+~]/_}-$key
if [[ -f $prefix/.built ]]; then
  echo "$prefix"
  exit 0
fi
if [[ $* == --find ]]; then
  echo "$0: SDL2_mixer $version is not built for this recipe and compiler (${CC:-cc}): scripts/install-deps.sh builds it" >&2
  exit 1
fi

mkdir -p "$deps"
# One build at a time in the shared folder (CI and a developer, say).
exec 9> "$deps/SDL2_mixer.lock"
flock 9
if [[ ! -f $prefix/.built ]]; then
  echo "SDL2_mixer $version: building (WAV and stb_vorbis, static) into $prefix" >&2
  source=$(scripts/deps/debian-source.sh libsdl2-mixer-dev "$deps/src")
  work=$deps/build/SDL2_mixer
  rm -rf "$work" "$prefix"
  mkdir -p "$deps/build"
  sdl_include=$(pkg-config --variable=includedir sdl2)/SDL2
  {
    cmake -S "$recipe" -B "$work" -DSOURCE_DIR="$source" -DSDL2_INCLUDE_DIR="$sdl_include" \
      -DCMAKE_C_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DCMAKE_INSTALL_PREFIX="$prefix" &&
      cmake --build "$work" -j2 &&
      cmake --install "$work"
  } > "$work.log" 2>&1 || { tail -50 "$work.log" >&2; exit 1; }
  rm -rf "$work" "$work.log" "$source"
  touch "$prefix/.built"
fi
exec 9>&-
echo "$prefix"
