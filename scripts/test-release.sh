#!/usr/bin/env bash
# Makes a release (scripts/release.sh) and checks every package in
# release/lanewarden-VERSION/ as a player or a packager gets it:
#   - SHA256SUMS holds for every file, and every package is there;
#   - the .deb passes lintian (tests/packages/linux/check_deb.sh), installs with
#     dpkg -i, plays (tests/packages/linux/play_linux.sh: from a folder holding
#     another program's img/ and sound/), and dpkg -r leaves none of its
#     files behind;
#   - the .deb's and the portable folder's AppStream metainfo and desktop
#     entry validate (tests/packages/linux/check_metainfo.sh);
#   - the portable folder, unpacked into a player's folder, takes every
#     library from itself or from the base system (ldd; the base:
#     packaging/linux/base-libraries.txt), plays, and starts on a minimal
#     Debian with only the libraries its readme names
#     (tests/packages/linux/minimal_debian.sh);
#   - the Windows zip and installer under Wine (tests/packages/windows/package_smoke.sh);
#   - the browser zip, unpacked, served and played in Chromium
#     (tests/web/e2e.mjs);
#   - the source tarball holds exactly the commit's files.
#
#   scripts/test-release.sh [--no-release] [--only deb,linux,windows,web,src]
#
# --no-release checks the packages already in the release folder. The .deb
# check installs and removes the package, so it refuses to run where
# lanewarden is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

make=true
only=deb,linux,windows,web,src
while [[ $# -gt 0 ]]; do
  case $1 in
    --no-release) make=false ;;
    --only) only=${2:?--only needs a list}; shift ;;
    *) echo "usage: $0 [--no-release] [--only deb,linux,windows,web,src]" >&2; exit 2 ;;
  esac
  shift
done
wanted() { [[ ,$only, == *,$1,* ]]; }

if $make; then
  scripts/release.sh --only "$only"
fi
version=$(sed -n 's/^project(lanewarden VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
out=$repo/release/lanewarden-$version
# The .deb names its Debian revision after the version.
deb=$(compgen -G "$out/lanewarden_${version}-*_amd64.deb" | head -1 || true)
portable=$out/lanewarden-$version-linux-x86_64.tar.gz
windows_zip=$out/lanewarden-$version-windows-x86_64.zip
windows_setup=$out/lanewarden-$version-windows-x86_64-setup.exe
web_zip=$out/lanewarden-$version-web.zip
src=$out/lanewarden-$version-src.tar.gz
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

scripts/install-deps.sh --tests
scripts/install-packages.sh lintian imagemagick unzip x11-utils appstream desktop-file-utils
work=$(mktemp -d /tmp/lanewarden-release-test.XXXXXX)
installed=false
xvfb_pid=""
cleanup() {
  if $installed; then
    "${sudo_cmd[@]}" dpkg -r lanewarden > /dev/null || true
  fi
  [[ -z $xvfb_pid ]] || kill "$xvfb_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "== checksums"
(cd "$out" && sha256sum --strict -c SHA256SUMS)
for package in deb:"${deb:-$out/lanewarden_${version}-?_amd64.deb}" linux:"$portable" windows:"$windows_zip" windows:"$windows_setup" \
               web:"$web_zip" src:"$src"; do
  ! wanted "${package%%:*}" || grep -q " ${package#*:}$" <(sed "s|  | $out/|" "$out/SHA256SUMS") ||
    { echo "FAILED: ${package#*:} is not in SHA256SUMS"; exit 1; }
done

# One X server for every package played: no window manager, room for the
# 1920 x 1080 window and Windows' frame around it.
Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp 3> "$work/display" 2> /dev/null &
xvfb_pid=$!
until [[ -s $work/display ]]; do
  kill -0 "$xvfb_pid" 2> /dev/null || { echo "FAILED: Xvfb did not start"; exit 1; }
  sleep 0.1
done
export DISPLAY=:$(cat "$work/display")

if wanted deb; then
  echo "== the .deb"
  bash tests/packages/linux/check_deb.sh "$deb"
  if dpkg-query -W -f='${Status}' lanewarden 2> /dev/null | grep -q "install ok installed"; then
    echo "FAILED: lanewarden is installed here; this check installs and removes it, so remove it first"
    exit 1
  fi
  # Folders that are there before: the package may share them, not leave
  # its own.
  dpkg-deb -c "$deb" | awk '{print substr($6, 2)}' | sed 's|/$||' > "$work/deb-files"
  while read -r path; do
    [[ -z $path || ! -e $path ]] || echo "$path"
  done < "$work/deb-files" > "$work/there-before"
  "${sudo_cmd[@]}" dpkg -i "$deb"
  installed=true
  scripts/test/in-test-home.sh bash tests/packages/linux/play_linux.sh /usr/games/lanewarden img
  "${sudo_cmd[@]}" dpkg -r lanewarden
  installed=false
  left=$(while read -r path; do
           [[ -z $path || ! -e $path ]] || grep -qxF "$path" "$work/there-before" || echo "$path"
         done < "$work/deb-files")
  [[ -z $left ]] || { echo "FAILED: dpkg -r left behind: $left"; exit 1; }
  echo "removed, nothing of it left"
fi

if wanted linux; then
  echo "== the portable folder"
  # A player's folder: spaces, quotes and letters beyond ASCII.
  place="$work/Jörg's Spiele & Co"
  mkdir -p "$place"
  tar -xzf "$portable" -C "$place"
  folder="$place/lanewarden-$version-linux-x86_64"
  for f in lanewarden lib/libSDL2-2.0.so.0 img/Title.png img/lanewarden-pictures.txt sound/TitleTheme.ogg \
           sound/lanewarden-sounds.txt org.lanewarden.lanewarden.desktop org.lanewarden.lanewarden.metainfo.xml \
           lanewarden.png README.txt LICENSE THIRD-PARTY.md; do
    [[ -e $folder/$f ]] || { echo "FAILED: no $f in the portable folder"; exit 1; }
  done
  # The base: the C and C++ runtimes, and X11 with what libX11 needs here.
  base=$(grep -v '^#' packaging/linux/base-libraries.txt
         ldd "$(ldconfig -p | awk '$1 == "libX11.so.6" && /x86-64/ {print $NF; exit}')" | awk '{print $1}')
  # The game's whole tree of libraries as the loader finds it for the game
  # (a library of lib/ alone would not use the game's run path).
  strays=$(env -u LD_LIBRARY_PATH ldd "$folder/lanewarden" | lib="$folder/lib/" awk '
    /not found/ {print $1 " (not found)"; next}
    index($0, "=> " ENVIRON["lib"]) {next}
    {print $1}' | sort -u | grep -vxF -f <(echo "$base" | sort -u) || true)
  [[ -z $strays ]] || { echo "FAILED: the portable game takes libraries neither in its folder nor in the base system:"; echo "$strays"; exit 1; }
  echo "every library found in the folder or the base system"
  for binary in "$folder/lanewarden" "$folder"/lib/*; do
    ! readelf -SW "$binary" | grep -qE '\] \.comment ' || { echo "FAILED: $binary keeps its .comment section"; exit 1; }
  done
  bash tests/packages/linux/check_metainfo.sh "$folder/org.lanewarden.lanewarden.metainfo.xml" \
    "$folder/org.lanewarden.lanewarden.desktop"
  scripts/test/in-test-home.sh bash tests/packages/linux/play_linux.sh "$folder/lanewarden" img
  bash tests/packages/linux/minimal_debian.sh "$folder"
fi

if wanted windows; then
  echo "== the Windows zip and installer"
  scripts/install-packages.sh wine wine64 xdotool python3 locales
  # package_smoke.sh takes the packages by the names the build gives them.
  mkdir -p "$work/windows"
  ln -s "$windows_zip" "$work/windows/lanewarden-windows.zip"
  ln -s "$windows_setup" "$work/windows/lanewarden-setup.exe"
  # (Wine's menu builder off: it writes the installer's shortcuts into the
  # tester's home.)
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$WINEPREFIX"
  wineserver --persistent > /dev/null 2>&1 < /dev/null
  wineboot --init > /dev/null 2>&1 < /dev/null
  scripts/test/in-test-home.sh bash tests/packages/windows/package_smoke.sh zip "$work/windows" img
  scripts/test/in-test-home.sh bash tests/packages/windows/package_smoke.sh installer "$work/windows" img
  wineserver --kill > /dev/null 2>&1 || true
fi

if wanted web; then
  echo "== the browser zip"
  scripts/install-deps.sh --web-tests
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  python3 -m zipfile -e "$web_zip" "$work/web"
  scripts/test/in-test-home.sh node tests/web/e2e.mjs --dist "$work/web" --engines chromium --checks keyboard
fi

if wanted src; then
  echo "== the source tarball"
  if git rev-parse --verify -q HEAD > /dev/null; then
    diff <(git ls-tree -r --name-only HEAD | LC_ALL=C sort) \
         <(tar -tzf "$src" | grep -v '/$' | sed "s|^lanewarden-$version/||" | LC_ALL=C sort) ||
      { echo "FAILED: the source tarball does not hold the commit's files"; exit 1; }
    echo "the commit's files, and only them"
  else
    tar -tzf "$src" | grep -qx "lanewarden-$version/CMakeLists.txt" || { echo "FAILED: no CMakeLists.txt in the source tarball"; exit 1; }
  fi
fi
echo "release $version: every package checked"
