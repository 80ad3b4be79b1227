#!/usr/bin/env bash
# Installs what is missing, builds LANEWARDEN with its tests (warnings are
# errors) and runs them all, then the style and static checks
# (scripts/check.sh). Window tests start their own virtual X server. Fails
# if any test or check fails, or if the run left the tree changed; all
# always run.
set -euo pipefail
cd "$(dirname "$0")/.."
# Tests write only into temporary folders: whatever the suite adds to or
# changes in the tree is a fault (on a clean clone, as in CI, the tree must
# be clean afterwards; local edits made before the run are left out).
tree_before=$(git status --porcelain --untracked-files=all 2>/dev/null || true)
scripts/install-deps.sh --tests
cmake -S . -B build-tests -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANEWARDEN_TESTS=ON -DLANEWARDEN_WERROR=ON
cmake --build build-tests -j"$(nproc)"
# The soak once more, built with AddressSanitizer and UBSan (under a minute).
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLANEWARDEN_SANITIZE=ON -DLANEWARDEN_WERROR=ON
cmake --build build-sanitize -j"$(nproc)" --target lanewarden_soak
build-sanitize/lanewarden_soak --frames 200000 --seed 2 --img img
# The window tests start their own Xvfb, so no display is needed here.
status=0
# With a home of their own: what the programs they start keep there (Mesa's
# shader cache, a sound library's files) stays out of the tester's.
scripts/test/in-test-home.sh ctest --test-dir build-tests --output-on-failure --timeout 300 || status=$?
scripts/check.sh build-tests || status=1
# CONTRIBUTING's commands for one test, as written, in a fresh clone.
tests/docs/contributing_commands.sh || status=1
tree_after=$(git status --porcelain --untracked-files=all 2>/dev/null || true)
if [[ "$tree_after" != "$tree_before" ]]; then
  echo "$0: the tests changed the tree (git status --porcelain):" >&2
  diff <(echo "$tree_before") <(echo "$tree_after") | sed -n 's/^> /  /p' >&2 || true
  status=1
fi
exit "$status"
