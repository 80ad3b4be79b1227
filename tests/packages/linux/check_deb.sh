#!/usr/bin/env bash
# Checks a built Debian package of the game (scripts/build/deb.sh makes one)
# without installing it:
#
#   tests/packages/linux/check_deb.sh DEB
#
# - lintian (pedantic, with info tags): no error, no warning, no hardening
#   tag; the tags it prints are shown either way;
# - the control fields: the version is CMakeLists.txt's project version
#   (Debian revision 1), the maintainer is the contact README.md gives, the
#   section is games, and the dependencies came from dpkg-shlibdeps;
# - the files: all under /usr, owned by root, with plain modes (only the
#   game executable), the game in /usr/games, every picture and sound of
#   the tree, the manual page, the desktop entry and the AppStream
#   metainfo, both validated (check_metainfo.sh), the icon at each size, and
#   /usr/share/doc/lanewarden with a machine-readable copyright file, the
#   Debian changelog of this version (released, not UNRELEASED), the
#   upstream changelog and THIRD-PARTY.md; the manual page's keys are
#   README.md's;
# - the executable: stripped, position-independent, with read-only
#   relocations bound at start and the stack protector.
#
# Prints each fault and exits 1 if there is any. Needs lintian and
# dpkg-dev, appstream and desktop-file-utils (scripts/install-deps.sh --deb),
# and ImageMagick.
set -euo pipefail
[[ $# -eq 1 && -f $1 ]] || { echo "usage: $0 DEB" >&2; exit 2; }
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
repo=$(cd "$(dirname "$0")/../../.." && pwd)
for tool in lintian dpkg-parsechangelog readelf; do
  command -v "$tool" > /dev/null ||
    { echo "check_deb: $tool is missing (scripts/install-deps.sh --deb installs it)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

faults=0
fault() {
  echo "check_deb: $*" >&2
  faults=$((faults + 1))
}

version=$(sed -n 's/^project(lanewarden VERSION \([0-9][0-9.]*\).*/\1/p' "$repo/CMakeLists.txt")
[[ -n $version ]] || { echo "check_deb: no project version in CMakeLists.txt" >&2; exit 2; }

# --- lintian ---
lintian --pedantic --info --display-experimental "$deb" > "$work/lintian" 2> /dev/null || true
sed 's/^/  lintian: /' "$work/lintian"
if grep -E '^[EW]: |hardening-' "$work/lintian" > /dev/null; then
  fault "lintian reports errors, warnings or hardening tags (above)"
fi

# --- control fields ---
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Package) == lanewarden ]] || fault "Package is $(field Package)"
[[ $(field Version) == "$version-1" ]] || fault "Version is $(field Version), not $version-1 (CMakeLists.txt)"
[[ $(field Section) == games ]] || fault "Section is $(field Section), not games"
maintainer=$(field Maintainer)
grep -F -- "$maintainer" "$repo/README.md" > /dev/null ||
  fault "Maintainer \"$maintainer\" is not the contact README.md gives"
for needed in libc6 libsdl2-2.0-0 libspng0; do
  [[ ",$(field Depends | tr -d ' ')," == *",$needed"[,\(]* ]] ||
    fault "Depends does not name $needed: $(field Depends)"
done

# --- the file list ---
dpkg-deb -c "$deb" > "$work/list"
awk '{ print $1, $2, $6 }' "$work/list" | while read -r mode owner path; do
  case $path in ./ | ./usr/*) ;; *) echo "outside /usr: $path" ;; esac
  [[ $owner == root/root ]] || echo "owned by $owner: $path"
  case $mode:$path in
    d*:*) [[ $mode == drwxr-xr-x ]] || echo "folder mode $mode: $path" ;;
    *:./usr/games/lanewarden) [[ $mode == -rwxr-xr-x ]] || echo "mode $mode: $path" ;;
    *) [[ $mode == -rw-r--r-- ]] || echo "mode $mode: $path" ;;
  esac
done > "$work/bad"
while read -r line; do fault "$line"; done < "$work/bad"
paths=$(awk '{ print $6 }' "$work/list")
for path in ./usr/games/lanewarden ./usr/share/man/man6/lanewarden.6.gz \
    ./usr/share/applications/org.lanewarden.lanewarden.desktop \
    ./usr/share/metainfo/org.lanewarden.lanewarden.metainfo.xml \
    ./usr/share/icons/hicolor/48x48/apps/org.lanewarden.lanewarden.png \
    ./usr/share/icons/hicolor/64x64/apps/org.lanewarden.lanewarden.png \
    ./usr/share/icons/hicolor/128x128/apps/org.lanewarden.lanewarden.png \
    ./usr/share/icons/hicolor/256x256/apps/org.lanewarden.lanewarden.png \
    ./usr/share/icons/hicolor/512x512/apps/org.lanewarden.lanewarden.png \
    ./usr/share/doc/lanewarden/copyright ./usr/share/doc/lanewarden/changelog.Debian.gz \
    ./usr/share/doc/lanewarden/changelog.gz ./usr/share/doc/lanewarden/THIRD-PARTY.md; do
  grep -Fx -- "$path" <<< "$paths" > /dev/null || fault "no $path"
done
# Every picture and sound of the tree and each folder's mark, and nothing
# else in their folders.
for folder in img sound; do
  diff <(cd "$repo/$folder" && find . -maxdepth 1 -type f \( -name '*.png' -o -name '*.wav' -o -name '*.ogg' \
           -o -name 'lanewarden-*.txt' \) |
           sed 's|^\./||' | sort) \
       <(sed -n "s|^\./usr/share/lanewarden/$folder/\(..*\)|\1|p" <<< "$paths" | sort) > "$work/diff" ||
    fault "/usr/share/lanewarden/$folder differs from the tree's $folder/ (< tree, > package): $(cat "$work/diff")"
done

# --- the documents and the executable ---
dpkg-deb -x "$deb" "$work/root"
doc=$work/root/usr/share/doc/lanewarden
if [[ -f $doc/copyright ]]; then
  [[ $(head -1 "$doc/copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
    fault "the copyright file is not in Debian's machine-readable form"
fi
if [[ -f $doc/changelog.Debian.gz ]]; then
  zcat "$doc/changelog.Debian.gz" > "$work/changelog"
  [[ $(dpkg-parsechangelog -l "$work/changelog" -S Version) == "$version-1" ]] ||
    fault "changelog.Debian.gz's last entry is not $version-1"
  [[ $(dpkg-parsechangelog -l "$work/changelog" -S Distribution) != UNRELEASED ]] ||
    fault "changelog.Debian.gz's last entry is UNRELEASED: CHANGELOG.md has no entry for $version"
fi
game=$work/root/usr/games/lanewarden
if [[ -f $game ]]; then
  # Read whole first: grep -q stopping early would fail the pipe.
  elf=$(readelf -hdlSW --dyn-syms "$game")
  grep -q 'Type: *DYN' <<< "$elf" || fault "the game is not position-independent"
  grep -q 'BIND_NOW' <<< "$elf" || fault "the game's relocations are not bound at start (-z now)"
  grep -q 'GNU_RELRO' <<< "$elf" || fault "the game has no read-only relocations (-z relro)"
  grep -q '__stack_chk_fail' <<< "$elf" || fault "the game has no stack protector"
  ! grep -q '\.symtab' <<< "$elf" || fault "the game is not stripped"
  ! grep -qE '\] \.comment ' <<< "$elf" || fault "the game keeps the compilers' .comment section"
fi
# The manual page's keys are those of README.md's table of controls.
man=$work/root/usr/share/man/man6/lanewarden.6.gz
if [[ -f $man ]]; then
  readme_keys=$(sed -n '/^## Controls/,/^## [^C]/p' "$repo/README.md" | grep '^| ' | tail -n +2 |
    cut -d'|' -f2 | sed 's/^ *//; s/ *$//' | tr '[:upper:]' '[:lower:]' | sort)
  man_keys=$(zcat "$man" | awk '/^\.SH KEYS/ { keys = 1; next } /^\.SH/ { keys = 0 }
      keys && previous == ".TP" { print } { previous = $0 }' |
    sed 's/^\.BR* //; s/"//g; s/  */ /g; s/ *$//' | tr '[:upper:]' '[:lower:]' | sort)
  [[ $readme_keys == "$man_keys" ]] ||
    fault "the manual page's keys differ from README.md's: $(diff <(echo "$readme_keys") <(echo "$man_keys") | grep '^[<>]' | tr '\n' ' ')"
fi
desktop=$work/root/usr/share/applications/org.lanewarden.lanewarden.desktop
if [[ -f $desktop ]]; then
  grep -Fx 'Exec="/usr/games/lanewarden"' "$desktop" > /dev/null || fault "the desktop entry does not start /usr/games/lanewarden"
fi
# The metainfo and the desktop entry as software centres read them; the
# icon each names is there at every size. Offline (--no-net): the
# homepage and the screenshots are addresses of the project's site, whose
# screenshots are the tree's packaging/linux/screenshots/.
bash "$repo/tests/packages/linux/check_metainfo.sh" "$work/root/usr/share/metainfo/org.lanewarden.lanewarden.metainfo.xml" "$desktop" ||
  fault "the metainfo or the desktop entry does not validate"
for size in 48 64 128 256 512; do
  icon=$work/root/usr/share/icons/hicolor/${size}x$size/apps/org.lanewarden.lanewarden.png
  [[ ! -f $icon || $(identify -format '%wx%h' "$icon") == "${size}x$size" ]] || fault "$icon is not ${size}x$size"
done

if [[ $faults -gt 0 ]]; then
  echo "check_deb: $deb: faults: $faults" >&2
  exit 1
fi
echo "check_deb: $deb: version $version-1, $(wc -l < "$work/list") entries, lintian clean"
