#!/usr/bin/env bash
# Takes the screenshots software centres show (the metainfo names them at
# the project's site): the title, play, the boss and the result, from the
# real game played by the tests' pilot with a fixed seed
# (tools/screenshots), in a window on an Xvfb of its own, and writes them
# into packaging/linux/screenshots/ as PNG, 1920 x 1080.
#
#   scripts/assets/screenshots.sh [BUILD_DIR]
#
# BUILD_DIR (default build-screenshots) is configured and lanewarden-screenshots
# built in it. Run it again when the pictures or the play change, and
# commit the result.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-$root/build-screenshots}
out=$root/packaging/linux/screenshots

scripts/install-deps.sh >&2
scripts/install-packages.sh xvfb imagemagick
[[ -f $build/CMakeCache.txt ]] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DLANEWARDEN_TESTS=OFF > /dev/null
cmake --build "$build" -j2 --target lanewarden-screenshots > /dev/null

work=$(mktemp -d /tmp/lanewarden-screenshots.XXXXXX)
xvfb_pid=""
cleanup() {
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb_pid=$!
until [[ -s $work/display ]]; do
  kill -0 "$xvfb_pid" 2> /dev/null || { echo "$0: Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
# The game takes img/ and sound/ from the working folder: the tree's own.
DISPLAY=:$(cat "$work/display") "$build/lanewarden-screenshots" "$work"

mkdir -p "$out"
for name in title play boss result; do
  # No time or name chunks: the same play gives the same bytes.
  convert "$work/$name.ppm" -strip -define png:exclude-chunks=date,time -define png:compression-level=9 \
    "$out/$name.png"
  echo "  packaging/linux/screenshots/$name.png  $(stat -c %s "$out/$name.png") bytes"
done
