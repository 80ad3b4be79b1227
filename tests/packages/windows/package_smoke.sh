#!/usr/bin/env bash
# The Windows packages played under Wine, as a player gets them:
#
#   package_smoke.sh zip DIST_DIR IMG_DIR [LOCALE]        unzips and plays
#   package_smoke.sh installer DIST_DIR IMG_DIR [LOCALE]  installs silently, plays, uninstalls
#
# The installer also goes into a folder that already holds the player's
# pictures and sounds, one under a name the game's has: in its window the
# installer must ask before writing anything, the silent install must stop
# and write nothing, /OVERWRITE goes on, and uninstalling must leave
# exactly the player's other files.
#
# Each is put in Program Files (the installer's own choice) or in folders
# named as players' folders are: in other scripts, with spaces, with & and
# '. The game is started from another working folder, which holds another
# program's img/Title.png; screenshots of its window must show the title,
# then the ship at its start after Enter; End on the title must end it with
# status 0; every picture and sound must load (not one line about one), and
# the sound it played (SDL's disk driver writes the mix to a file) must not
# be silent. Once, with a picture taken
# away, its one line must name it where it was looked for, in UTF-8. The
# game, the installer, the readme and the entry under Apps must name the
# project's version (CMakeLists.txt's project()).
#
# LOCALE (say ja_JP.UTF-8) is the Unix locale Wine runs in, and so its
# Windows locale and code page (932 for Japanese); made here with localedef
# where the system has not got it. Without it: C.UTF-8 (Windows' US English,
# code page 1252).
#
# Needs DISPLAY (an X server without a window manager, at least 1920 x 1080
# plus Windows' window frame) and a running Wine. Every wait is for what it
# checks, with a time limit.
set -euo pipefail
mode=$1
dist=$(cd "$2" && pwd)
img=$(cd "$3" && pwd)
locale=${4:-C.UTF-8}
here=$(cd "$(dirname "$0")" && pwd)
version=$(sed -n 's/^project(lanewarden VERSION \([0-9.]*\).*/\1/p' "$here/../../../CMakeLists.txt")
work=$(mktemp -d /tmp/lanewarden-windows-smoke.XXXXXX)
game_pid=""
made=()  # folders made on drive C:, removed at the end
# shellcheck source=game_window.sh
source "$here/game_window.sh"

cleanup() {
  [[ -z $game_pid ]] || kill "$game_pid" 2> /dev/null || true
  local folder
  for folder in "${made[@]}"; do
    rm -rf "$folder"
  done
  end_work
}
trap cleanup EXIT

# Wine takes its Windows locale and code page from the Unix locale, and
# reads Unix names (the folders made here, its arguments) in that locale's
# encoding: a locale glibc has not got would garble them.
if ! LC_ALL=$locale locale charmap 2> /dev/null | grep -qx UTF-8; then
  mkdir -p "$work/locale"
  localedef -i "${locale%%.*}" -f UTF-8 "$work/locale/$locale" ||
    fail "cannot make the locale $locale (Debian's locales package has its sources)"
  export LOCPATH=$work/locale
fi
{ export LANG=$locale LC_ALL=$locale; } 2> /dev/null  # bash itself need not have it
export WINEDEBUG=${WINEDEBUG:--all}
codepage=$(wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP | awk '/ACP/ {print $3}' | tr -d '\r')
echo "in $locale: Windows code page $codepage"
[[ $locale != ja_JP.* || $codepage == 932 ]] || fail "Wine in $locale has code page $codepage, not 932"

drive_c=$(winepath -u 'C:\' 2> /dev/null)
drive_c=${drive_c%/}
# Folders named as players' folders are, C:\ followed by each: the zip goes
# into all of them, the installer into Program Files and two of them in US
# English, the other two in any other locale (every Wine start costs
# seconds). In other locales the name in plain ASCII is left out.
folders=('游戏' "Bob's Games & Co" 'ゲーム' 'Jörg Spiele')
if [[ $locale == C.UTF-8 ]]; then
  unzip_into=("${folders[@]}")
  install_into=("" "${folders[@]:0:2}")
else
  unzip_into=('游戏' 'ゲーム' 'Jörg Spiele')
  install_into=("${folders[@]:2:2}")
fi

has_icon() {
  xprop -id "$window" _NET_WM_ICON 2> /dev/null | grep -q 'Icon ('
}

# play EXE [LINE]: starts the game from another folder and plays it
# through. Its standard error must be empty, or be exactly LINE.
play() {
  local exe=$1 line=${2:-}
  echo "playing $(winepath -w "$exe")"
  python3 "$here/exe_resources.py" "$exe" "$version" || fail "the game's icon or version is missing or wrong"
  # Another program's title picture where the game is started: the game's
  # own must show.
  mkdir -p "$work/elsewhere/img"
  [[ -f $work/elsewhere/img/Title.png ]] || convert -size 1920x1080 xc:red "$work/elsewhere/img/Title.png"
  local mix
  mix=$(winepath -w "$work/mix.raw")
  # (Wine takes a few seconds to show a window.)
  start_game "$mix" wine "$exe"
  # The window's icon is the executable's own, which SDL gives its windows
  # (Wine hands it on to X as _NET_WM_ICON).
  until_true 20 has_icon || fail "the game's window has no icon"
  echo "the window shows the game's icon"
  play_through "$line"
}

# has_files DIR [MORE...]: the folder holds what every copy of the game holds.
has_files() {
  local dir=$1 f
  shift
  for f in lanewarden.exe SDL2.dll SDL2_image.dll SDL2_mixer.dll README.txt LICENSE.txt THIRD-PARTY.md img/Title.png \
           img/lanewarden-pictures.txt sound/TitleTheme.ogg sound/ShotRapid.wav sound/lanewarden-sounds.txt "$@"; do
    [[ -f "$dir/$f" ]] || fail "no $f in $dir"
  done
}

# The readme names the version, its Keys list every key of README.md's
# table of controls, and its opening names every DLL and folder shipped
# beside the game.
readme_current() {
  python3 "$here/../readme_check.py" "$version" --beside "$1"
}

case $mode in
  zip)
    unpacked=()
    for name in "${unzip_into[@]}"; do
      folder="$drive_c/$name"
      rm -rf "$folder"
      made+=("$folder")
      mkdir -p "$folder"
      unzip -q "$dist/lanewarden-windows.zip" -d "$folder"
      has_files "$folder/LANEWARDEN"
      unpacked+=("$folder/LANEWARDEN")
    done
    readme_current "${unpacked[0]}" || fail "the readme is out of date"
    echo "README.txt names the version, every DLL, folder and key"
    for game in "${unpacked[@]}"; do
      play "$game/lanewarden.exe"
    done
    # A picture taken away: named where it was looked for, as the player's
    # folder is named.
    game=${unpacked[0]}
    rm "$game/img/Boss.png"
    play "$game/lanewarden.exe" \
      "lanewarden: picture \"img/Boss.png\" ($(winepath -w "$game/img/Boss.png")) not loaded: No such file or directory"
    ;;
  installer)
    python3 "$here/exe_resources.py" "$dist/lanewarden-setup.exe" "$version" ||
      fail "the installer's icon or version is missing or wrong"
    menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/LANEWARDEN.lnk"
    # "" is the installer's own choice, Program Files.
    for name in "${install_into[@]}"; do
      if [[ -z $name ]]; then
        installed="$drive_c/Program Files/LANEWARDEN"
        wine "$dist/lanewarden-setup.exe" /S || fail "the silent install ended with status $?"
      else
        installed="$drive_c/$name/LANEWARDEN"
        made+=("$drive_c/$name")
        # The folder a previous install left, which the installer offers
        # (Wine would quote a /D= argument with spaces, which NSIS then
        # ignores).
        wine reg add 'HKLM\Software\LANEWARDEN' /v InstallDir /d "$(winepath -w "$installed")" /f > /dev/null ||
          fail "cannot set the folder to install into"
        wine "$dist/lanewarden-setup.exe" /S || fail "the silent install into $installed ended with status $?"
      fi
      has_files "$installed" uninstall.exe
      [[ -f $menu ]] || fail "no Start-menu entry at $menu"
      listed=$(wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\LANEWARDEN' /v DisplayVersion |
               awk '/DisplayVersion/ {print $3}' | tr -d '\r')
      [[ $listed == "$version" ]] || fail "Apps lists version '$listed', not $version"
      echo "installed in $(winepath -w "$installed"), with a Start-menu entry, listed as version $listed"
      play "$installed/lanewarden.exe"
      # The uninstaller hands over to a copy of itself and returns at once.
      wine "$installed/uninstall.exe" /S || fail "the silent uninstall ended with status $?"
      gone() { [[ ! -e $installed && ! -e $menu ]]; }
      until_true 30 gone || fail "the uninstaller left the game behind: $(ls -R "$installed" "$menu" 2>&1)"
      echo "uninstalled"
    done

    # A folder that already holds the player's own pictures and sounds, one
    # of them under a name the game's has.
    player="$drive_c/Games"
    rm -rf "$player"
    made+=("$player")
    mkdir -p "$player/img" "$player/sound"
    convert -size 32x32 xc:blue "$player/img/photo.png"
    convert -size 32x32 xc:green "$player/img/Title.png"
    head -c 4096 /dev/urandom > "$player/sound/mine.wav"
    # (The uninstaller may be removing files while they are read.)
    listing() { (cd "$player" && find . -type f -exec sha256sum {} + 2> /dev/null | LC_ALL=C sort -k2); }
    listing > "$work/player-before"
    wine reg add 'HKLM\Software\LANEWARDEN' /v InstallDir /d "$(winepath -w "$player")" /f > /dev/null ||
      fail "cannot set the folder to install into"
    # In the installer's window, Install on the folder page asks first, in a
    # second window, and No goes back to the page with nothing written.
    (exec wine "$dist/lanewarden-setup.exe" > /dev/null 2>&1 < /dev/null) &
    game_pid=$!
    setup_windows() { xdotool search --onlyvisible --name '^LANEWARDEN .* Setup' 2> /dev/null | wc -l; }
    windows_are() { [[ $(setup_windows) -eq $1 ]]; }
    until_true 60 windows_are 1 || fail "no installer window within 60 s"
    page=$(xdotool search --onlyvisible --name '^LANEWARDEN .* Setup' | head -1)
    xdotool mousemove --window "$page" 20 20 key Return
    until_true 30 windows_are 2 || fail "the installer asked nothing before replacing the player's img\\Title.png"
    listing | diff "$work/player-before" - > /dev/null || fail "the installer wrote before asking: $(listing)"
    xdotool key n
    until_true 30 windows_are 1 || fail "No did not close the question"
    kill -0 "$game_pid" 2> /dev/null || fail "No ended the installer"
    listing | diff "$work/player-before" - > /dev/null || fail "the installer wrote after No: $(listing)"
    kill "$game_pid"
    wait "$game_pid" 2> /dev/null || true
    game_pid=""
    echo "the installer asked before replacing the player's img\\Title.png, and No wrote nothing"
    status=0
    wine "$dist/lanewarden-setup.exe" /S || status=$?
    [[ $status -eq 2 ]] ||
      fail "the silent install over the player's img\\Title.png ended with status $status, not 2 (it must stop)"
    listing | diff "$work/player-before" - > /dev/null || fail "the stopped install changed the player's folder: $(listing)"
    echo "the silent install stopped at the player's img\\Title.png, and wrote nothing"
    wine "$dist/lanewarden-setup.exe" /S /OVERWRITE || fail "the silent install with /OVERWRITE ended with status $?"
    has_files "$player" uninstall.exe
    cmp -s "$player/img/Title.png" "$img/Title.png" || fail "/OVERWRITE left the player's img\\Title.png in place"
    # Installed again over itself, the game replaces only its own files: no
    # question.
    wine "$dist/lanewarden-setup.exe" /S || fail "installing again over the game ended with status $?"
    echo "installed with /OVERWRITE, and again over itself"
    wine "$player/uninstall.exe" /S || fail "the silent uninstall ended with status $?"
    # The player's two files, unchanged, and nothing else: the game's files
    # (the replaced title now among them) and emptied folders are gone.
    grep -v '/img/Title.png$' "$work/player-before" > "$work/player-after"
    only_players() { [[ ! -e $menu ]] && listing | diff "$work/player-after" - > /dev/null; }
    until_true 30 only_players || fail "the uninstaller did not leave exactly the player's files: $(listing)"
    [[ -z $(find "$player" -type d -empty) ]] || fail "the uninstaller left empty folders: $(find "$player" -type d -empty)"
    echo "uninstalled: the player's img\\photo.png and sound\\mine.wav are all that is left"
    ;;
  *)
    echo "usage: $0 zip|installer DIST_DIR IMG_DIR [LOCALE]" >&2
    exit 2
    ;;
esac
