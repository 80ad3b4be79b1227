#!/usr/bin/env bash
# Builds LANEWARDEN for the browser into build-web/dist/: index.html and the
# game's .js and .wasm beside it, with the title's pictures in one package
# and the other pictures and sounds in img/ and sound/ (fetched after the
# first frame), every file but the page named by its content (the build
# makes them in build-web/site/ under their plain names), static files any
# web server serves, with a service worker
# for offline play (sw.js) and all of them packed in lanewarden-web.zip for
# publishing (see the README).
#
#   scripts/build/web.sh            build
#   scripts/build/web.sh --serve    build, then serve dist/ on 127.0.0.1:8080
#                                   (--port N for another port)
#
# Installs what is missing from Debian (emscripten and the native SDL2,
# SDL2_image and SDL2_mixer, whose versions the browser build follows),
# builds SDL2, SDL2_image and SDL2_mixer from Debian's source packages once
# into a dependency folder outside the clone (LANEWARDEN_DEPS_DIR, default
# ~/.cache/lanewarden-deps), keyed by their versions and emcc's, then builds
# the game.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
# shellcheck source=scripts/deps/cache.sh
. scripts/deps/cache.sh

serve=false
port=8080
while [[ $# -gt 0 ]]; do
  case $1 in
    --serve) serve=true ;;
    --port) port=${2:?--port needs a number}; shift ;;
    *) echo "usage: $0 [--serve] [--port N]" >&2; exit 2 ;;
  esac
  shift
done

scripts/install-deps.sh --web

# Debian's emcc finds its JavaScript helpers (acorn) only here.
export NODE_PATH=/usr/share/nodejs
jobs=$(nproc)
emcc_version=$(emcc -dumpversion)
deps=${LANEWARDEN_DEPS_DIR:-$HOME/.cache/lanewarden-deps}/emscripten
prefix=$deps/prefix
mkdir -p "$prefix" "$deps/stamps" "$deps/sources" "$deps/build"
# Only the web prefix's libraries: the host's SDL must never leak in.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig
unset PKG_CONFIG_PATH

# The game and its libraries are compiled for fast code, with WebAssembly
# SIMD and link-time optimisation across them. Libraries built for small
# code (-Oz, 0.18 MB less) went with WebKitGTK's page crashing in about a
# third of the browser suite's WebKit runs, and in none of them at -O3.
web_flags="-O3 -msimd128 -flto"
library_flags="-O3 -msimd128 -flto"

# build_library NAME DEV_PACKAGE [NAME_IT_NEEDS...]
# Builds the library from the Debian source of DEV_PACKAGE, at the version
# installed here, with the recipe in cmake/web/deps/NAME, into the prefix.
# Skipped when its stamp says this version, emcc, recipe and flags are
# already built, and nothing it needs was rebuilt since.
build_library() {
  local name=$1 package=$2
  shift 2
  local version recipe key stamp name_needed needed=()
  version=$(dpkg-query -W -f='${source:Version}' "$package")
  recipe=$repo/cmake/web/deps/$name
  key=$(recipe_key "$recipe"/* "$repo/cmake/web/deps/"*.cmake <(echo "$library_flags"))
  stamp=$deps/stamps/$name-$version-emcc-$emcc_version-$key
  for name_needed in "$@"; do
    needed+=("$deps/stamps/$name_needed")
  done
  if stamp_fresh "$stamp" "${needed[@]}"; then
    echo "web: $name $version (emcc $emcc_version) already built"
    return
  fi
  echo "web: building $name $version with emcc $emcc_version"
  local source
  source=$(scripts/deps/debian-source.sh "$package" "$deps/sources")
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$recipe" -B "$deps/build/$name" -DSOURCE_DIR="$source" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$library_flags -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$deps/build/$name" -j"$jobs"
  cmake --install "$deps/build/$name" >/dev/null
  stamp_built "$stamp"
}

# Two builds side by side (two clones, CI beside a developer) take turns
# at the shared libraries; the game itself builds in each tree at once.
exec 9> "$deps/libraries.lock"
flock 9
build_library SDL2 libsdl2-dev
build_library SDL2_image libsdl2-image-dev SDL2
build_library SDL2_mixer libsdl2-mixer-dev SDL2
flock -u 9

# The libraries are looked up afresh each time (-U): the cache would keep
# the paths found first, in another dependency folder or a prefix since
# rebuilt elsewhere.
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DLANEWARDEN_TESTS=OFF \
  -U '__pkg_config_checked_*' -U 'pkgcfg_lib_*' \
  -DLANEWARDEN_WEB_FLAGS="$web_flags" -DLANEWARDEN_WEB_PICTURE_CACHE="$deps/pictures" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=BOTH >/dev/null
cmake --build build-web -j"$jobs"

site=$repo/build-web/site
dist=$repo/build-web/dist
# The licence and the notices of what the build carries (SDL2, SDL2_image,
# SDL2_mixer and Emscripten's runtime are compiled in), so the zip holds them.
cp LICENSE THIRD-PARTY.md "$site/"
# Published under names of their content, so no cache mixes two builds.
node scripts/build/web-name.mjs "$site" "$dist"
# The service worker for second visits and offline play, listing every file
# now in dist/ with its hash; then the zip for publishing, worker included.
node scripts/build/web-offline.mjs "$dist"
python3 scripts/build/web-zip.py "$dist"
echo "web: built $dist"
for f in "$dist"/*; do
  if [[ -d $f ]]; then
    # The pictures and sounds the page fetches after the first frame.
    printf '  %-34s %9d bytes in %d files\n' "$(basename "$f")/" "$(cat "$f"/* | wc -c)" "$(ls "$f" | wc -l)"
    continue
  fi
  printf '  %-34s %9d bytes, %9d gzipped\n' "$(basename "$f")" "$(stat -c %s "$f")" "$(gzip -9c "$f" | wc -c)"
done

if $serve; then
  echo "web: serving http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$dist"
fi
