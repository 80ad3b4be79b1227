#!/usr/bin/env bash
# Builds the SDL2 the portable Linux folder carries: Debian's source of the
# installed libsdl2-dev, shared, with every system library it can use (X11,
# Wayland, ALSA, PulseAudio, PipeWire, D-Bus, udev...) opened when the game
# starts rather than linked. Debian's own libSDL2 links them all, so it
# would only start on a system that has every one of them.
#
#   scripts/deps/portable-sdl2.sh [--find]
#
# Prints the prefix it installed into, in a folder outside the clone that
# later builds reuse, keyed by the version, the recipe and the compiler:
#   ${LANEWARDEN_DEPS_DIR:-~/.cache/lanewarden-deps}/native/SDL2-portable-<version>-<key>
# scripts/build/portable.sh builds it for the folder, and
# scripts/install-deps.sh --tests for the end-to-end tests, which start the
# game with it. --find builds nothing: it prints the prefix of that build,
# or fails when there is none; configuring the tests looks it up so.
set -euo pipefail
[[ $# -eq 0 || $* == --find ]] || { echo "usage: $0 [--find]" >&2; exit 2; }
cd "$(dirname "$0")/../.."
# shellcheck source=scripts/deps/cache.sh
. scripts/deps/cache.sh
deps=${LANEWARDEN_DEPS_DIR:-$HOME/.cache/lanewarden-deps}/native
compiler=${CC:-cc}

# Every backend on, each loaded at run time; none of SDL's tests; HIDAPI
# through hidraw, since its libusb path would be linked.
options=(
  -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_RPATH=OFF
  -DSDL_X11=ON -DSDL_X11_SHARED=ON
  -DSDL_WAYLAND=ON -DSDL_WAYLAND_SHARED=ON -DSDL_WAYLAND_LIBDECOR_SHARED=ON
  -DSDL_KMSDRM=ON -DSDL_KMSDRM_SHARED=ON
  -DSDL_ALSA=ON -DSDL_ALSA_SHARED=ON
  -DSDL_PULSEAUDIO=ON -DSDL_PULSEAUDIO_SHARED=ON
  -DSDL_PIPEWIRE=ON -DSDL_PIPEWIRE_SHARED=ON
  -DSDL_SNDIO=OFF -DSDL_JACK=OFF
  -DSDL_LIBSAMPLERATE=ON -DSDL_LIBSAMPLERATE_SHARED=ON
  -DSDL_HIDAPI_LIBUSB=OFF
)

version=$(dpkg-query -W -f='${source:Version}' libsdl2-dev 2>/dev/null) || {
  echo "$0: libsdl2-dev is not installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}
key=$(recipe_key "$0" <(printf '%s\n' "${options[@]}") <("$compiler" --version))
prefix=$deps/SDL2-portable-${version//[:+~]/_}-$key
if [[ -f $prefix/.built ]]; then
  echo "$prefix"
  exit 0
fi
if [[ $* == --find ]]; then
  echo "$0: the portable SDL2 $version is not built for this recipe and compiler ($compiler): scripts/install-deps.sh --tests builds it" >&2
  exit 1
fi

# Wayland's protocol code is generated at build time.
scripts/install-packages.sh libwayland-bin >&2
mkdir -p "$deps"
# One build at a time in the shared folder (CI and a developer, say).
exec 9> "$deps/SDL2-portable.lock"
flock 9
if [[ ! -f $prefix/.built ]]; then
  echo "SDL2 $version: building (every backend opened at run time) into $prefix" >&2
  source=$(scripts/deps/debian-source.sh libsdl2-dev "$deps/src")
  work=$deps/build/SDL2-portable
  rm -rf "$work" "$prefix"
  mkdir -p "$deps/build"
  {
    cmake -S "$source" -B "$work" -DCMAKE_C_COMPILER="$compiler" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib "${options[@]}" &&
      cmake --build "$work" -j2 &&
      cmake --install "$work"
  } > "$work.log" 2>&1 || { tail -50 "$work.log" >&2; exit 1; }
  # What it links, beyond the C library, is a fault of this recipe.
  linked=$(readelf -d "$prefix/lib/libSDL2-2.0.so.0" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' |
    grep -vE '^(libc|libm|libdl|libpthread|librt)\.so' || true)
  if [[ -n $linked ]]; then
    echo "$0: this SDL2 links $linked; it must open them at run time" >&2
    exit 1
  fi
  rm -rf "$work" "$work.log" "$source"
  touch "$prefix/.built"
fi
exec 9>&-
echo "$prefix"
