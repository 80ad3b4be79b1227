#!/usr/bin/env bash
# Makes every package of the version named in CMakeLists.txt, from the last
# commit (uncommitted changes are not in it), with their checksums:
#
#   scripts/release.sh [--only deb,linux,windows,web,src]
#
# The commit is exported (git archive) into release/tree and each package
# is built there by its own script, reusing the dependency folder outside
# the clone; the packages land in release/lanewarden-VERSION/:
#   lanewarden_VERSION-1_amd64.deb                scripts/build/deb.sh
#   lanewarden-VERSION-linux-x86_64.tar.gz        scripts/build/portable.sh
#   lanewarden-VERSION-windows-x86_64.zip         scripts/build/windows.sh
#   lanewarden-VERSION-windows-x86_64-setup.exe
#   lanewarden-VERSION-web.zip                    scripts/build/web.sh
#   lanewarden-VERSION-src.tar.gz                 git archive
#   SHA256SUMS                                    of all of them
# scripts/test-release.sh checks them. docs/releasing.md: the steps of a
# release.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

only=deb,linux,windows,web,src
while [[ $# -gt 0 ]]; do
  case $1 in
    --only) only=${2:?--only needs a list}; shift ;;
    *) echo "usage: $0 [--only deb,linux,windows,web,src]" >&2; exit 2 ;;
  esac
  shift
done
wanted() { [[ ,$only, == *,$1,* ]]; }

commit=$(git rev-parse --verify HEAD)
version=$(git show HEAD:CMakeLists.txt | sed -n 's/^project(lanewarden VERSION \([0-9.]*\).*/\1/p')
[[ -n $version ]] || { echo "$0: no project version in CMakeLists.txt" >&2; exit 1; }
if [[ -n $(git status --porcelain --untracked-files=no) ]]; then
  echo "$0: uncommitted changes are left out: the release is of $commit" >&2
fi
# Every file's time in the packages: the commit's.
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct HEAD)
export SOURCE_DATE_EPOCH
# And what else a builder's machine could put in: its time zone, its
# language, its umask (the modes of the files the builds write).
export TZ=UTC LC_ALL=C.UTF-8
umask 022

out=$repo/release/lanewarden-$version
tree=$repo/release/tree
echo "LANEWARDEN $version from $commit into $out"
# A whole release starts from an empty folder; --only replaces some
# packages of the one there.
[[ $only == deb,linux,windows,web,src ]] && rm -rf "$out"
mkdir -p "$out"
# A tree kept from an earlier release is reused only for the same commit,
# so its build folders save time and nothing of another commit comes in.
if [[ ! -f $tree/.release-commit || $(cat "$tree/.release-commit") != "$commit" ]]; then
  rm -rf "$tree"
  mkdir -p "$tree"
  git archive "$commit" | tar -x -C "$tree"
  echo "$commit" > "$tree/.release-commit"
fi

# take FROM NAME: a package built in the tree, under its release name.
take() {
  install -m 644 "$1" "$out/$2"
  echo "  $2"
}

wanted deb && (cd "$tree" && scripts/build/deb.sh "$out")
wanted linux && (cd "$tree" && scripts/build/portable.sh "$out")
if wanted windows; then
  (cd "$tree" && scripts/build/windows.sh)
  take "$tree/build-windows/dist/lanewarden-windows.zip" "lanewarden-$version-windows-x86_64.zip"
  take "$tree/build-windows/dist/lanewarden-setup.exe" "lanewarden-$version-windows-x86_64-setup.exe"
fi
if wanted web; then
  (cd "$tree" && scripts/build/web.sh)
  take "$tree/build-web/dist/lanewarden-web.zip" "lanewarden-$version-web.zip"
fi
if wanted src; then
  git archive --format=tar --prefix="lanewarden-$version/" "$commit" | gzip -9n > "$out/lanewarden-$version-src.tar.gz"
  echo "  lanewarden-$version-src.tar.gz"
fi

# The checksums of whatever the folder holds, this run's and an earlier
# --only run's alike.
(cd "$out" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%P\n' | LC_ALL=C sort |
  xargs -r -d '\n' sha256sum -- > SHA256SUMS.part && mv SHA256SUMS.part SHA256SUMS)
echo "release/lanewarden-$version:"
(cd "$out" && ls -l --time-style=+ | tail -n +2)
