# Sourced by the Windows suite's scripts that play the game under Wine on
# an X server: finding the game's window, screenshots checked by
# screen_check.py, keys held until they show. The script sets `work`
# (its temporary folder), `here` (this folder), `img` (the pictures to
# compare with), `game_pid` and a `fail` function. Every wait is for what it
# checks, with a time limit.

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
