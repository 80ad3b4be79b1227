# Sourced by the scripts that play a packaged game on an X server (the
# Windows suite's under Wine, and the Linux release check's): failing with
# the temporary folder kept, finding the game's window, screenshots checked
# by screen_check.py, keys held until they show, and the play-through every
# package gets. The script sets `work` (its temporary folder), `img` (the
# pictures to compare with) and `game_pid`, and calls end_work when it
# exits. Every wait is for what it checks, with a time limit.

game_window_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0

# fail MESSAGE: says what failed and ends the script.
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
  exit 1
}

# end_work: removes the temporary folder, or after a failure keeps it (the
# screenshots and the game's output) and says where.
end_work() {
  if [[ $failures -eq 0 ]]; then
    rm -rf "$work"
  else
    echo "screenshots and the game's output are kept in $work"
  fi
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

window=""
find_window() {
  local id
  for id in $(xdotool search --onlyvisible --name '^LANEWARDEN$' 2> /dev/null); do
    # The window of the game just started (under Wine, Wine names the
    # process behind it).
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
  python3 "$game_window_dir/screen_check.py" "$1" "$shot" "$width" "$height" "$img" > "$work/why-$1.txt"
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

# start_game MIX COMMAND...: starts the game (COMMAND) from $work/elsewhere,
# which the script has filled with another program's files, with SDL's disk
# audio driver writing the mix to $work/mix.raw (MIX: that file as the game
# names it), and waits for its window.
start_game() {
  local mix=$1
  shift
  rm -f "$work/mix.raw"
  (cd "$work/elsewhere" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$mix \
     exec "$@" > "$work/stdout.txt" 2> "$work/stderr.txt") &
  game_pid=$!
  until_true 60 find_window || fail "no window of the game within 60 s"
}

# play_through [LINE]: plays the started game through as a player does: its
# title, the ship at its start after Enter, the title after Esc; End on the
# title must end it with status 0. Its own lines on standard error must be
# none (every picture and sound loaded), or exactly LINE; the sound it
# played must not be silent.
play_through() {
  local line=${1:-}
  until_true 30 shows title || fail "no title: $(cat "$work/why-title.txt") $(cat "$work/stderr.txt")"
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
  # The game's own lines (SDL and Wine add some of theirs), which Windows
  # ends with CR LF.
  local said
  said=$(tr -d '\r' < "$work/stderr.txt" | grep '^lanewarden:' || true)
  if [[ -z $line ]]; then
    [[ -z $said ]] || fail "a picture or sound did not load: $said"
    echo "every picture and sound loaded"
  else
    [[ $said == "$line" ]] || fail "the game's one line is not: $line; it wrote: $said"
    echo "one line, naming the file: $line"
  fi
  local peak
  peak=$(python3 -c '
import array, sys
samples = array.array("h", open(sys.argv[1], "rb").read()[: 1 << 24])
print(max(map(abs, samples), default=0))' "$work/mix.raw")
  [[ $peak -gt 2000 ]] || fail "the game was silent (loudest sample $peak)"
  echo "sound heard (loudest sample $peak)"
}
