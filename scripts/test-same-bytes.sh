#!/usr/bin/env bash
# Checks that another builder gets the same bytes: makes the release of the
# last commit again, from a second clone in a folder whose name has a space,
# with another HOME and another dependency folder, and compares its
# SHA256SUMS with those of the release already in release/ (scripts/release.sh).
#
#   scripts/test-same-bytes.sh [--cold]
#
# The second dependency folder starts as a copy of the first's, moved
# elsewhere (what a builder restoring a cache gets), so no library is built
# twice; with --cold it starts empty and every library is built again.
# Where a package differs it names the files inside that differ. Packages
# whose bytes are known to depend on the builder for reasons outside the
# project are listed in OUTSIDE below with the reason, and only reported
# (docs/releasing.md); today there are none.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

cold=false
case ${1:-} in
  --cold) cold=true ;;
  "") ;;
  *) echo "usage: $0 [--cold]" >&2; exit 2 ;;
esac

# PACKAGE-NAME-PATTERN REASON: differences the project cannot remove.
OUTSIDE=()

version=$(sed -n 's/^project(lanewarden VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
first=$repo/release/lanewarden-$version
[[ -f $first/SHA256SUMS ]] || { echo "$0: no release in $first: run scripts/release.sh first" >&2; exit 1; }
commit=$(cat "$repo/release/tree/.release-commit" 2> /dev/null || git rev-parse HEAD)
[[ $commit == "$(git rev-parse HEAD)" ]] ||
  { echo "$0: release/ holds $commit, not the last commit: run scripts/release.sh first" >&2; exit 1; }
deps=${LANEWARDEN_DEPS_DIR:-$HOME/.cache/lanewarden-deps}

work=$(mktemp -d "${TMPDIR:-/tmp}/lanewarden-same-bytes.XXXXXX")
trap 'rm -rf "$work"' EXIT
# (A space, not a quote: windres, which makes the Windows game's resources,
# cannot preprocess from a folder whose name has a ' in it.)
clone="$work/another builder clone"
git clone -q --no-hardlinks "$repo" "$clone"
git -C "$clone" checkout -q --detach "$commit"
mkdir -p "$work/another home"
# (Not a folder with a space: pkg-config splits the include paths of a
# prefix so named.)
other_deps="$work/other-deps"
if $cold; then
  mkdir -p "$other_deps"
else
  # The first builder's cache, moved: libraries only, not their build or
  # source folders (the scripts remove those), and not another check's
  # minimal Debian, which needs root to copy.
  mkdir -p "$other_deps"
  for part in "$deps"/*; do
    case ${part##*/} in
      build | src | minimal-debian | *.lock) ;;
      *) cp -a "$part" "$other_deps/" ;;
    esac
  done
fi

echo "== the release again: $clone, HOME=$work/another home, LANEWARDEN_DEPS_DIR=$other_deps"
start=$(date +%s)
(cd "$clone" && HOME="$work/another home" LANEWARDEN_DEPS_DIR="$other_deps" scripts/release.sh) > "$work/release.log" 2>&1 ||
  { tail -40 "$work/release.log"; echo "FAILED: the second release failed"; exit 1; }
echo "made in $(( $(date +%s) - start )) s"
second=$clone/release/lanewarden-$version

if cmp -s "$first/SHA256SUMS" "$second/SHA256SUMS"; then
  echo "every package is the same bytes from both builders:"
  sed 's/^/  /' "$first/SHA256SUMS"
  exit 0
fi

# What differs, inside each package that does.
faults=0
while read -r sum name; do
  [[ -f $second/$name ]] || { echo "FAILED: the second release has no $name"; faults=$((faults + 1)); continue; }
  cmp -s "$first/$name" "$second/$name" && continue
  known=""
  for entry in "${OUTSIDE[@]}"; do
    # shellcheck disable=SC2053 # the pattern is a glob
    [[ $name == ${entry%% *} ]] && known=${entry#* }
  done
  mkdir -p "$work/a/$name" "$work/b/$name"
  case $name in
    *.deb) dpkg-deb -R "$first/$name" "$work/a/$name"; dpkg-deb -R "$second/$name" "$work/b/$name" ;;
    *.tar.gz) tar -xzf "$first/$name" -C "$work/a/$name"; tar -xzf "$second/$name" -C "$work/b/$name" ;;
    *.zip) python3 -m zipfile -e "$first/$name" "$work/a/$name"; python3 -m zipfile -e "$second/$name" "$work/b/$name" ;;
  esac
  inside=$(diff -rq "$work/a/$name" "$work/b/$name" 2> /dev/null | sed "s|$work/[ab]/$name/||g" | head -20 || true)
  if [[ -n $known ]]; then
    echo "differs, for a reason outside the project ($known): $name"
  else
    echo "FAILED: $name differs between the two builders (sha256 $sum)"
    faults=$((faults + 1))
  fi
  [[ -z $inside ]] || echo "$inside" | sed 's/^/  /'
done < "$first/SHA256SUMS"
[[ $faults -eq 0 ]] || exit 1
echo "every package is the same bytes from both builders, but those named above"
