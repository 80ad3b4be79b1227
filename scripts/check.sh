#!/usr/bin/env bash
# Style and static checks: clang-format (style in .clang-format) must leave
# every C and C++ file as it is, and clang-tidy (checks in .clang-tidy) must
# find nothing in the C++ ones. scripts/test.sh runs this after the tests;
# by hand:
#
#   scripts/check.sh [BUILD_DIR]   # both checks; clang-tidy takes each file's
#                                  # flags from BUILD_DIR/compile_commands.json
#                                  # (default build-tests, configured by
#                                  # scripts/test.sh or any cmake -S . -B DIR)
#   scripts/check.sh --format      # the formatter's check alone, no build needed
#   scripts/check.sh --fix         # reformat every C and C++ file in place
#
# Both run every file, then fail if either found anything.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-tests
mode=all
for arg in "$@"; do
  case "$arg" in
    --fix) mode=fix ;;
    --format) mode=format ;;
    -*) echo "usage: $0 [BUILD_DIR] [--format | --fix]" >&2; exit 2 ;;
    *) build=$arg ;;
  esac
done

tools=(clang-format)
[[ $mode == all ]] && tools+=(clang-tidy python3)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "$0: $tool missing (scripts/install-deps.sh --tests)" >&2; exit 1; }
done

# Every C and C++ file git knows, in the clone as it stands (clang-tidy
# below checks the C++ ones).
mapfile -t sources < <(git ls-files -- '*.cpp' '*.h' '*.c')
if [[ $mode == fix ]]; then
  clang-format -i "${sources[@]}"
  echo "clang-format: ${#sources[@]} files formatted"
  exit 0
fi

status=0
echo "clang-format: ${#sources[@]} files"
if ! clang-format --dry-run --Werror "${sources[@]}"; then
  echo "clang-format: the files above differ from .clang-format's style (scripts/check.sh --fix applies it)" >&2
  status=1
fi
[[ $mode == format ]] && exit "$status"

# clang-tidy reads each file's flags from the build's compile database, so
# it checks what that build compiles, with its defines and include paths.
[[ -f "$build/compile_commands.json" ]] || {
  echo "$0: no $build/compile_commands.json: configure a build first (cmake -S . -B $build)" >&2
  exit 1
}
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
echo "clang-tidy: ${#units[@]} files, $(nproc) at a time"
started=$SECONDS
# The build's own -Werror would turn clang's warnings (GCC builds the game)
# into errors here. Findings go to standard output; clang-tidy's counts of
# suppressed warnings on standard error are dropped.
if ! printf '%s\n' "${units[@]}" |
    xargs -P "$(nproc)" -n 2 clang-tidy -p "$build" --quiet --extra-arg=-Wno-error 2>/dev/null; then
  echo "clang-tidy: findings above (checks in .clang-tidy)" >&2
  status=1
fi
echo "clang-tidy: $((SECONDS - started)) s"
exit "$status"
