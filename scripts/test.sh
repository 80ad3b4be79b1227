#!/usr/bin/env bash
# Installs what is missing, builds LANEWARDEN with its tests and runs them
# all. Window tests run under a virtual X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANEWARDEN_TESTS=ON
cmake --build build-tests -j"$(nproc)"
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir build-tests --output-on-failure
fi
exec ctest --test-dir build-tests --output-on-failure
