#!/usr/bin/env bash
# A packaged Linux game played as a player starts it:
#
#   play_linux.sh GAME IMG_DIR
#
# GAME (the installed /usr/games/lanewarden, or the portable folder's
# lanewarden) is started from a folder that holds another program's img/
# and sound/, which must not hide its own. Screenshots of its window must
# show the title, then the ship at its start after Enter, then the title
# after Esc; End on the title must end it with status 0; every picture and
# sound must load (not one line about one), and the sound it played (SDL's
# disk driver writes the mix to a file) must not be silent. IMG_DIR holds
# the pictures the screenshots are checked against.
#
# Needs DISPLAY: an X server without a window manager, at least 1920 x 1080.
# Every wait is for what it checks, with a time limit.
set -euo pipefail
game=$1
img=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
screen_check=$here/../windows/screen_check.py
work=$(mktemp -d /tmp/lanewarden-play.XXXXXX)
game_pid=""
window=""

cleanup() {
  [[ -z $game_pid ]] || kill "$game_pid" 2> /dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*"
  cp -r "$work" "$work.kept" 2> /dev/null && echo "screenshots and the game's output are kept in $work.kept"
  exit 1
}

# until_true SECONDS COMMAND...: runs COMMAND every 0.2 s until it succeeds.
until_true() {
  local end=$((SECONDS + $1))
  shift
  while ! "$@"; do
    [[ $SECONDS -lt $end ]] || return 1
    sleep 0.2
  done
}

find_window() {
  window=$(xdotool search --all --onlyvisible --pid "$game_pid" --name '^LANEWARDEN$' 2> /dev/null | head -1)
  [[ -n $window ]] && return 0
  kill -0 "$game_pid" 2> /dev/null || fail "the game ended before its window showed: $(cat "$work/stderr.txt")"
  return 1
}

# shows KIND: a screenshot of the window, checked by screen_check.py.
shows() {
  local width height
  read -r width height < <(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
  import -silent -window "$window" -depth 8 "rgb:$work/shot-$1.rgb" 2> /dev/null || return 1
  python3 "$screen_check" "$1" "$work/shot-$1.rgb" "$width" "$height" "$img" > "$work/why-$1.txt"
}

# hold_until KEY SECONDS CHECK...: holds the key until CHECK holds; the game
# reads held keys once a frame, and a busy machine can stretch a frame.
hold_until() {
  local key=$1 seconds=$2 held=0
  shift 2
  xdotool mousemove --window "$window" 400 300 keydown "$key"
  until_true "$seconds" "$@" || held=$?
  xdotool keyup "$key"
  return $held
}

ended() {
  ! kill -0 "$game_pid" 2> /dev/null
}

# Another program's pictures and sounds where the game is started, some
# under the game's own names.
mkdir -p "$work/elsewhere/img" "$work/elsewhere/sound"
convert -size 64x64 xc:red "$work/elsewhere/img/photo.png"
convert -size 1920x1080 xc:red "$work/elsewhere/img/Title.png"
head -c 4096 /dev/urandom > "$work/elsewhere/sound/note.wav"
cp "$work/elsewhere/sound/note.wav" "$work/elsewhere/sound/TitleTheme.ogg"

echo "playing $game"
(cd "$work/elsewhere" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$work/mix.raw \
   exec "$game" > "$work/stdout.txt" 2> "$work/stderr.txt") &
game_pid=$!
until_true 60 find_window || fail "no window of the game within 60 s"
until_true 30 shows title || fail "no title: $(cat "$work/why-title.txt") $(cat "$work/stderr.txt")"
echo "title shown"
hold_until Return 30 shows ship || fail "no ship at its start after Enter: $(cat "$work/why-ship.txt")"
echo "ship shown at its start"
hold_until Escape 30 shows title || fail "no title after Esc: $(cat "$work/why-title.txt")"
hold_until End 30 ended || fail "the game still runs 30 s after End"
status=0
wait "$game_pid" || status=$?
game_pid=""
[[ $status -eq 0 ]] || fail "the game ended with status $status: $(cat "$work/stderr.txt")"
echo "End quit with status 0"
said=$(grep '^lanewarden:' "$work/stderr.txt" || true)
[[ -z $said ]] || fail "a picture or sound did not load: $said"
echo "every picture and sound loaded"
peak=$(python3 -c '
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read()[: 1 << 24])
print(max(map(abs, samples), default=0))' "$work/mix.raw")
[[ $peak -gt 2000 ]] || fail "the game was silent (loudest sample $peak)"
echo "sound heard (loudest sample $peak)"
