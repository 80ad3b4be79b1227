#!/usr/bin/env bash
# Builds the portable Linux folder, for Linux systems outside Debian's
# family, and packs it:
#
#   scripts/build/portable.sh OUT_DIR
#
# leaves OUT_DIR/lanewarden-VERSION-linux-x86_64.tar.gz and prints its path.
# Inside, one folder: the game at the top, its pictures and sounds beside
# it, and in lib/ the libraries it needs beyond the C and C++ runtimes and
# X11 (an SDL2 that opens the display and sound libraries at start,
# scripts/deps/portable-sdl2.sh; libspng and zlib), found through the run
# path $ORIGIN/lib. The same tree gives the same bytes (SOURCE_DATE_EPOCH,
# else the last commit's time).
set -euo pipefail
[[ $# -eq 1 ]] || { echo "usage: $0 OUT_DIR" >&2; exit 2; }
mkdir -p "$1"
out=$(cd "$1" && pwd)
cd "$(dirname "$0")/../.."
root=$PWD

# No path of this clone or of the dependency folder in what is built.
# shellcheck source=scripts/deps/cache.sh
. scripts/deps/cache.sh
scripts/install-deps.sh
sdl=$(scripts/deps/portable-sdl2.sh)
version=$(sed -n 's/^project(lanewarden VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
epoch=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2> /dev/null || date +%s)}
name=lanewarden-$version-linux-x86_64
build=$root/build-portable

# DT_RPATH rather than DT_RUNPATH (--disable-new-dtags): the loader also
# searches it for the libraries' own needs, so libspng finds the zlib beside
# it. --fresh: another SDL2 prefix must be looked up anew.
PKG_CONFIG_PATH=$sdl/lib/pkgconfig cmake --fresh -S . -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DLANEWARDEN_TESTS=OFF -DCMAKE_BUILD_WITH_INSTALL_RPATH=ON '-DCMAKE_INSTALL_RPATH=$ORIGIN/lib' \
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--disable-new-dtags > /dev/null
cmake --build "$build" -j2 --target lanewarden

stage=$build/stage
folder=$stage/$name
rm -rf "$stage"
mkdir -p "$folder/lib"
install -m 755 "$build/lanewarden" "$folder/lanewarden"
# Each library the game or a library beside it links, other than the
# system's base, by the name the loader asks for.
ldd "$build/lanewarden" | awk '$2 == "=>" && $3 ~ /^\// {print $1, $3}' |
  while read -r soname path; do
    case $soname in
      libSDL2-2.0.so.0) install -m 644 "$sdl/lib/$soname" "$folder/lib/$soname" ;;
      libspng.so.* | libz.so.*) install -m 644 "$(readlink -f "$path")" "$folder/lib/$soname" ;;
    esac
  done
for library in libSDL2-2.0.so.0 libspng.so.0 libz.so.1; do
  [[ -f $folder/lib/$library ]] || { echo "$0: $library was not found for lib/" >&2; exit 1; }
done
# Stripped as Debian strips: no symbols but those linking needs, nor the
# compilers' names (.comment).
strip --strip-all --remove-section=.comment --remove-section=.note "$folder/lanewarden"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$folder"/lib/*
cp -r img sound "$folder/"
# The pictures, the sounds and the mark each folder is known by
# (src/platform/sdl/core/SdlDataFolder.h).
find "$folder/img" "$folder/sound" -type f ! -name '*.png' ! -name '*.wav' ! -name '*.ogg' \
  ! -name 'lanewarden-*.txt' -delete
install -m 644 packaging/lanewarden.png "$folder/lanewarden.png"
# The desktop entry and the metainfo, by the game's AppStream id. The
# entry names the game by its name alone: the readme's lines install it
# with this folder's place in Exec, Path and Icon, escaped as a desktop
# entry needs.
id=org.lanewarden.lanewarden
sed -e 's|^Exec=.*|Exec=lanewarden|' -e '/^Path=/d' "packaging/$id.desktop.in" > "$folder/$id.desktop"
cmake -DSOURCE_DIR="$root" -DVERSION="$version" -DOUT="$folder/$id.metainfo.xml" -P cmake/LinuxMetainfo.cmake
cmake -DVERSION="$version" -DPLATFORM=linux -DOUT="$folder/README.txt" -P cmake/PlayersReadme.cmake
install -m 644 LICENSE THIRD-PARTY.md "$folder/"

tar --sort=name --owner=0 --group=0 --numeric-owner --mode=u+w,go-w,a+rX --mtime="@$epoch" \
  -C "$stage" -cf - "$name" | gzip -9n > "$out/$name.tar.gz"
echo "$out/$name.tar.gz"
