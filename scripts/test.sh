#!/usr/bin/env bash
# Installs what is missing, builds LANEWARDEN with its tests and runs them
# all. Window tests run under a virtual X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANEWARDEN_TESTS=ON
cmake --build build-tests -j"$(nproc)"
# The soak once more, built with AddressSanitizer and UBSan (under a minute).
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANEWARDEN_SANITIZE=ON
cmake --build build-sanitize -j"$(nproc)" --target lanewarden_soak
build-sanitize/lanewarden_soak --frames 200000 --seed 2 --img img
# Without -noreset Xvfb resets whenever its last client leaves, between two
# window tests, and refuses the next one's connection while it does.
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --test-dir build-tests --output-on-failure --timeout 300
fi
exec ctest --test-dir build-tests --output-on-failure --timeout 300
