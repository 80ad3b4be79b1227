#!/usr/bin/env bash
# Style and static checks: clang-format must leave every C++ file as it is,
# and clang-tidy (checks in .clang-tidy) must find nothing. scripts/test.sh
# runs this; by hand:
#
#   scripts/check.sh [BUILD_DIR]     # a configured build (default build-tests)
#   scripts/check.sh --fix           # reformat the files in place instead
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tests
fix=0
for arg in "$@"; do
  case "$arg" in
    --fix) fix=1 ;;
    *) build=$arg ;;
  esac
done

for tool in clang-format clang-tidy; do
  command -v "$tool" >/dev/null || { echo "$0: $tool missing (scripts/install-deps.sh --tests)" >&2; exit 1; }
done

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [[ $fix -eq 1 ]]; then
  clang-format -i "${sources[@]}"
  exit 0
fi
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

# clang-tidy reads the flags of each file from the build's
# compile_commands.json; only files that build compiles are checked.
[[ -f "$build/compile_commands.json" ]] || { echo "$0: no $build/compile_commands.json: configure the build first" >&2; exit 1; }
mapfile -t units < <(python3 - "$build/compile_commands.json" <<'PY'
import json, os, sys
root = os.getcwd()
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if not path.startswith("..") and path.endswith(".cpp") and path not in seen:
        seen.add(path)
        print(path)
PY
)
echo "clang-tidy: ${#units[@]} files"
printf '%s\n' "${units[@]}" | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null
