#!/usr/bin/env bash
# CONTRIBUTING's commands for running one test, run as written in a fresh
# clone of this commit: they must not lean on folders an earlier build
# left behind. The clone lives in a temporary folder and goes with it.
#
#   tests/docs/contributing_commands.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The indented lines that follow the paragraph introducing them.
commands=$(awk '
  /tests that concern your change/ { found = 1; next }
  found && /^    / { sub(/^    /, ""); print; block = 1; next }
  found && block && !/^    / { exit }
' "$repo/CONTRIBUTING.md")
if [[ -z $commands ]]; then
  echo "FAILED: CONTRIBUTING.md has no commands for running one test" >&2
  exit 1
fi

git clone -q "$repo" "$work/clone"
cd "$work/clone"
echo "$0: in a fresh clone:" >&2
sed 's/^/  /' <<< "$commands" >&2
# In a home of its own, as the suites run their tests.
if ! "$repo/scripts/test/in-test-home.sh" bash -euo pipefail -c "$commands" > "$work/log" 2>&1; then
  tail -30 "$work/log" >&2
  echo "FAILED: CONTRIBUTING.md's commands do not work from a fresh clone" >&2
  exit 1
fi
grep -q "tests passed" "$work/log" || { tail -30 "$work/log" >&2; echo "FAILED: they ran no test" >&2; exit 1; }
echo "$0: passed" >&2
