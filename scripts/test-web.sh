#!/usr/bin/env bash
# The browser build's test: builds it (scripts/build/web.sh), then plays it
# in Debian's three browser engines by keys (tests/web/e2e.mjs): headless
# Chromium through the DevTools protocol, headless Firefox ESR over
# WebDriver BiDi, and WebKitGTK's MiniBrowser through WebKitWebDriver in a
# virtual X server of its own; then by touch in Chromium
# (tests/web/touch.mjs); then second visits, offline play, updates and the
# zip for publishing in Chromium (tests/web/offline.mjs); then its loading
# in Chromium with the server failing on purpose (bodies that break off in
# Firefox too), and the bytes of its first screen against their budget
# (tests/web/loading.mjs); then the game's pace on a slow phone and beside
# a bare page (tests/web/pace.mjs), and its move off a way of drawing made
# slow on purpose (tests/web/drawing.mjs); then ordinary hosts in all three
# engines (a .wasm of another type, caching headers, uploads between
# visits; tests/web/hosts.mjs). First, the
# replay tool built for node as the page's game is built must play 60,000
# frames exactly as the native one (tests/tools/replay_matches.sh). CI runs it
# after the desktop suite.
#
#   scripts/test-web.sh [--runs N] [--engines LIST] [--bench]
#
# --runs N plays the page N times (1) each way (by keyboard in each
# engine); --engines names some of chromium,firefox,webkit (all three) for
# e2e.mjs; --bench also builds and runs the browser benchmark
# (tests/web/bench.mjs).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1
engines=chromium,firefox,webkit
bench=false
while [[ $# -gt 0 ]]; do
  case $1 in
    --runs) runs=${2:?--runs needs a number}; shift ;;
    --engines) engines=${2:?--engines needs a list}; shift ;;
    --bench) bench=true ;;
    *) echo "usage: $0 [--runs N] [--engines LIST] [--bench]" >&2; exit 2 ;;
  esac
  shift
done

scripts/install-deps.sh --web --web-tests
scripts/build/web.sh
# The browser's game logic plays as the desktop's: whole games, byte for
# byte, with random draws from a file and from the kit's own generator.
cmake -S . -B build-web/native-replay -DCMAKE_BUILD_TYPE=Release -DLANEWARDEN_TESTS=OFF > /dev/null
cmake --build build-web/native-replay -j"$(nproc)" --target lanewarden-replay
cmake --build build-web -j"$(nproc)" --target lanewarden-replay
bash tests/tools/replay_matches.sh --frames 60000 --both --name browser \
  build-web/native-replay/lanewarden-replay img node build-web/lanewarden-replay.js
# puppeteer-core at the version package-lock.json names; it drives the
# installed Chromium and Firefox and downloads no browser of its own.
(cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
# The browsers keep their settings, caches and crash reports in a home of
# the run's own, never in the tester's.
browsers() {
  scripts/test/in-test-home.sh node "$@"
}
browsers tests/web/e2e.mjs --runs "$runs" --engines "$engines"
browsers tests/web/touch.mjs --runs "$runs"
browsers tests/web/offline.mjs --runs "$runs"
browsers tests/web/loading.mjs
# The pace a player sees on a slow phone and beside a bare page, and the
# way of drawing chosen by what frames cost, on the benchmark's heaviest
# frame.
cmake --build build-web -j"$(nproc)" --target lanewarden-web-bench
browsers tests/web/pace.mjs
browsers tests/web/drawing.mjs
browsers tests/web/hosts.mjs --runs "$runs"
if $bench; then
  browsers tests/web/bench.mjs
fi
