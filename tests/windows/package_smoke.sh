#!/usr/bin/env bash
# The Windows packages played under Wine, as a player gets them:
#
#   package_smoke.sh zip DIST_DIR IMG_DIR        unzips into a folder whose path has a space
#   package_smoke.sh installer DIST_DIR IMG_DIR  installs silently, plays, uninstalls
#
# The game is started from another working folder; screenshots of its window
# must show the title, then the ship at its start after Enter; End on the
# title must end it with status 0, and the sound it played (SDL's disk
# driver writes the mix to a file) must not be silent. Needs DISPLAY (an X
# server without a window manager, at least 1920 x 1080 plus Windows' window
# frame) and a running Wine. Every wait is for what it checks, with a time limit.
set -euo pipefail
mode=$1
dist=$(cd "$2" && pwd)
img=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/lanewarden-windows-smoke.XXXXXX)
game_pid=""
failures=0

cleanup() {
  [[ -z $game_pid ]] || kill "$game_pid" 2> /dev/null || true
  if [[ $failures -eq 0 ]]; then
    rm -rf "$work"
  else
    echo "screenshots and the game's output are kept in $work"
  fi
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
  exit 1
}

# until SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds.
until_true() {
  local end=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [[ $SECONDS -lt $end ]] || return 1
    sleep 0.2
  done
}

window=""
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^LANEWARDEN$' 2> /dev/null); do
    # The window of the game just started (Wine names the process behind it).
    if [[ $(xprop -id "$id" _NET_WM_PID 2> /dev/null) == *" = $game_pid" ]]; then
      window=$id
      return 0
    fi
  done
  kill -0 "$game_pid" 2> /dev/null || fail "the game ended before its window showed: $(cat "$work/stderr.txt")"
  return 1
}

# shows KIND: takes a screenshot of the window and checks it (screen_check.py).
shows() {
  local geometry width height
  geometry=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  read -r width height <<< "$geometry"
  local shot=$work/shot-$1.rgb
  import -silent -window "$window" -depth 8 "rgb:$shot" 2> /dev/null || return 1
  python3 "$here/screen_check.py" "$1" "$shot" "$width" "$height" "$img" > "$work/why-$1.txt"
}

# hold_until KEY SECONDS CHECK...: holds the key until CHECK holds. The game
# reads held keys once a frame, and a busy machine can stretch a frame.
hold_until() {
  local key=$1 seconds=$2
  shift 2
  xdotool mousemove --window "$window" 400 300 keydown "$key"
  local held=0
  until_true "$seconds" "$@" || held=$?
  xdotool keyup "$key"
  return $held
}

ended() {
  ! kill -0 "$game_pid" 2> /dev/null
}

# play EXE: starts the game from another folder and plays it through.
play() {
  local exe=$1
  python3 "$here/exe_resources.py" "$exe" || fail "the game's icon or version is missing"
  mkdir -p "$work/elsewhere"
  local mix
  mix=$(winepath -w "$work/mix.raw")
  (cd "$work/elsewhere" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$mix \
     exec wine "$exe" > "$work/stdout.txt" 2> "$work/stderr.txt") &
  game_pid=$!
  # Wine takes a few seconds to show a window.
  until_true 60 find_window || fail "no window of the game within 60 s"
  until_true 30 shows title || fail "no title: $(cat "$work/why-title.txt")"
  echo "title shown"
  hold_until Return 30 shows ship || fail "no ship at its start after Enter: $(cat "$work/why-ship.txt")"
  echo "ship shown at its start"
  hold_until Escape 30 shows title || fail "no title after Esc: $(cat "$work/why-title.txt")"
  hold_until End 30 ended || fail "the game still runs 30 s after End"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [[ $status -eq 0 ]] || fail "the game ended with status $status: $(cat "$work/stderr.txt")"
  echo "End quit with status 0"
  ! grep -i "sound\|music" "$work/stderr.txt" || fail "the game could not play a sound"
  local peak
  peak=$(python3 -c '
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read()[: 1 << 24])
print(max(map(abs, samples), default=0))' "$work/mix.raw")
  [[ $peak -gt 2000 ]] || fail "the game was silent (loudest sample $peak)"
  echo "sound heard (loudest sample $peak)"
}

drive_c=$(winepath -u 'C:\' 2> /dev/null)
case $mode in
  zip)
    folder="$work/Downloaded games/LANEWARDEN 1.0"
    mkdir -p "$folder"
    unzip -q "$dist/lanewarden-windows.zip" -d "$folder"
    for f in lanewarden.exe SDL2.dll SDL2_image.dll SDL2_mixer.dll README.txt img/Title.png \
             sound/TitleTheme.ogg sound/ShotRapid.wav; do
      [[ -f "$folder/LANEWARDEN/$f" ]] || fail "the zip has no LANEWARDEN/$f"
    done
    play "$folder/LANEWARDEN/lanewarden.exe"
    ;;
  installer)
    installed="$drive_c/Program Files/LANEWARDEN"
    menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/LANEWARDEN.lnk"
    python3 "$here/exe_resources.py" "$dist/lanewarden-setup.exe" || fail "the installer's icon or version is missing"
    wine "$dist/lanewarden-setup.exe" /S || fail "the silent install ended with status $?"
    for f in lanewarden.exe SDL2.dll SDL2_image.dll SDL2_mixer.dll README.txt img/Title.png \
             sound/TitleTheme.ogg sound/ShotRapid.wav uninstall.exe; do
      [[ -f "$installed/$f" ]] || fail "nothing installed at $installed/$f"
    done
    [[ -f $menu ]] || fail "no Start-menu entry at $menu"
    echo "installed in Program Files, with a Start-menu entry"
    play "$installed/lanewarden.exe"
    # The uninstaller hands over to a copy of itself and returns at once.
    wine "$installed/uninstall.exe" /S || fail "the silent uninstall ended with status $?"
    gone() { [[ ! -e $installed && ! -e $menu ]]; }
    until_true 30 gone || fail "the uninstaller left the game behind: $(ls -R "$installed")"
    echo "uninstalled"
    ;;
  *)
    echo "usage: $0 zip|installer DIST_DIR IMG_DIR" >&2
    exit 2
    ;;
esac
