#!/usr/bin/env bash
# One click acts on one control, in a real window with the mouse alone: the
# game runs under Xvfb and xdotool moves and clicks the mouse as a player
# would, while the driver's `live` lines let the window's own input play and
# its dumps report what happened.
#   1. The category list scrolled to its end, a click on the back arrow (which
#      lies over a row) opens Main.
#   2. With the music panel shown on Difficulty, a click on its switch (which
#      lies over "Hard") changes the track and leaves the difficulty alone.
#   3. On Main, a guest's social tab shows no icon in the window's pixels
#      (the share badge is for online players; nothing else in it acts).
# Usage: tests/e2e/mouse.sh [BINARY] [SCREENSHOT_DIR]   (needs xvfb and xdotool)
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../../build/quorl-quiz}")
shots=${2:-}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "mouse.sh: $tool is needed (tools/install-deps.sh)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/quorl-mouse.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display itself, so runs side by side never meet.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
unset SDL_VIDEODRIVER

mkfifo "$work/script"
SDL_AUDIODRIVER=dummy "$bin" --data-dir "$work/data" --seed 7 --window 480x800 \
  --script "$work/script" >"$work/out" 2>"$work/err" &
game=$!
pids+=($game)
exec 4>"$work/script"
say() { printf '%s\n' "$@" >&4; }

# Waits for the game's n-th printed line and keeps it in $last.
line() {
  for _ in $(seq 600); do
    if [ "$(wc -l <"$work/out")" -ge "$1" ]; then last=$(sed -n "${1}p" "$work/out"); return; fi
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  echo "mouse.sh: no line $1 from the game; its errors:" >&2
  cat "$work/err" >&2
  exit 1
}
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$1" "$2"; }
expect() {
  if [ "$2" != "$3" ]; then echo "FAIL: $1: $2, not $3" >&2; exit 1; fi
  echo "ok: $1"
}

# Clicks a point of the 768 x 1280 design space, held as a finger would be.
to_window() {
  python3 -c "
s = min($WIDTH / 768, $HEIGHT / 1280)
print(int($X + ($WIDTH - 768 * s) / 2 + $1 * s), int($Y + ($HEIGHT - 1280 * s) / 2 + $2 * s))"
}
click() {
  xdotool mousemove $(to_window "$1" "$2") mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep 0.35
}

n=0
# Runs the next stretch of frames on the mouse, from when it begins.
live() { say "dump state" "live $1"; n=$((n + 1)); line "$n"; }
# The state once the stretch has run, in $last.
state() { say "dump state"; n=$((n + 1)); line "$n"; }
shot() { if [ -n "$shots" ]; then say "screenshot $shots/$1.png"; fi; }

say "until-screen Mode"
win=$(xdotool search --sync --name "Quorl Quiz" | head -1)
eval "$(xdotool getwindowgeometry --shell "$win")"

live 240
click 384 864  # Play as Guest
state
expect "Play as Guest" "$(field "$last" screen)" Main
say "screenshot $work/main_guest.png"
state  # the screenshot is written by now
read -r icons _ < <(python3 "$(dirname "$0")/icon_pixels.py" "$work/main_guest.png" 24 1044 744 1154)
expect "a guest's social tab shows no icon ($icons icon pixels)" "$icons" 0

live 150
click 384 524  # Play
state
expect "then Play" "$(field "$last" screen)" Categories

live 150
xdotool mousemove $(to_window 384 700) click --repeat 10 --delay 40 5
state
expect "ten turns of the wheel scroll the list to its end" \
  "$(python3 -c "import json,sys; print(json.loads(sys.argv[1])['scroll'][1])" "$last")" 246.0
shot categories_end

live 120
click 48 48    # the back arrow, over the row under the top bar
state
expect "the back arrow over the list's end opens Main" "$(field "$last" screen)" Main

live 360
click 384 524  # Play
click 693 372  # Football
# Clear of the banner ad's corner, which takes the presses over it.
xdotool mousemove $(to_window 700 1100) mousedown 1
sleep 0.1
xdotool mousemove $(to_window 640 1100)
sleep 0.1
xdotool mousemove $(to_window 560 1100)
sleep 0.2
xdotool mouseup 1
sleep 0.8      # the panel slides in
click 706 700  # the panel's switch, over "Hard"
state
s=$last
shot difficulty_panel
expect "on Difficulty" "$(field "$s" screen)" Difficulty
expect "the switch leaves the difficulty" "$(field "$s" difficulty)" Medium
expect "the switch changes the track" "$(field "$s" lastmusic)" 2.0
expect "and the music plays it" "$(field "$s" music)" 2.0

exec 4>&-
wait "$game"
