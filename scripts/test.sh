#!/usr/bin/env bash
# Installs what is missing, builds LANEWARDEN with its tests (warnings are
# errors) and runs them all, then the style and static checks
# (scripts/check.sh). Window tests run under a virtual X server when there
# is no display. Fails if any test or check fails; both always run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANEWARDEN_TESTS=ON -DLANEWARDEN_WERROR=ON
cmake --build build-tests -j"$(nproc)"
# The soak once more, built with AddressSanitizer and UBSan (under a minute).
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANEWARDEN_SANITIZE=ON -DLANEWARDEN_WERROR=ON
cmake --build build-sanitize -j"$(nproc)" --target lanewarden_soak
build-sanitize/lanewarden_soak --frames 200000 --seed 2 --img img
# Without -noreset Xvfb resets whenever its last client leaves, between two
# window tests, and refuses the next one's connection while it does.
status=0
if [[ -z "${DISPLAY:-}" ]]; then
  xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    ctest --test-dir build-tests --output-on-failure --timeout 300 || status=$?
else
  ctest --test-dir build-tests --output-on-failure --timeout 300 || status=$?
fi
scripts/check.sh build-tests || status=1
exit "$status"
