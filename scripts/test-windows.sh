#!/usr/bin/env bash
# Builds the Windows game and its packages (scripts/build/windows.sh) and runs
# every Windows test under Wine on a virtual X display: the logic tests, the
# soak, the SDL kit tests, the replay tool against the native one, and the
# zip and the installer played for real.
#
#   scripts/test-windows.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build/windows.sh

# Wine, a virtual X server, keys and keyboard layouts, screenshots and
# unzip for the tests, and the locales' sources, for Wine in Japanese.
scripts/install-packages.sh wine wine64 xvfb xauth xdotool x11-utils x11-xkb-utils imagemagick unzip python3 locales

# The native replay tool, for the check that the Windows build plays the
# same games frame by frame (the native build's tools and SDL2_mixer first).
scripts/install-deps.sh
cmake -S . -B build-windows/native-replay -DCMAKE_BUILD_TYPE=Release -DLANEWARDEN_TESTS=OFF > /dev/null
cmake --build build-windows/native-replay -j2 --target lanewarden-replay
cmake build-windows -DLANEWARDEN_NATIVE_REPLAY="$PWD/build-windows/native-replay/lanewarden-replay" > /dev/null

# A Wine of its own, made afresh: the installer test writes to it.
export WINEPREFIX=$PWD/build-windows/wine
export WINEDEBUG=-all
# No prompts to fetch Wine's .NET and HTML engines: the game needs neither.
# No menu entries made from the installer's shortcuts: Wine's menu builder
# writes them into the tester's home, outside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"

# In a home of its own too: Wine and Mesa keep files there.
exec scripts/test/in-test-home.sh xvfb-run -a -s "-screen 0 2560x1440x24" bash -c '
  set -euo pipefail
  # Wine starts its background services with the first program; they keep
  # the output they were given, so they get none, or ctest would wait on
  # them. One server kept for the whole run saves seconds per program.
  wineserver --persistent > /dev/null 2>&1 < /dev/null
  wineboot --init > /dev/null 2>&1 < /dev/null
  trap "wineserver --kill > /dev/null 2>&1 || true" EXIT
  ctest --test-dir build-windows --output-on-failure -j2
'
