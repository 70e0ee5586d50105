#!/usr/bin/env bash
# Keyboard play in a real window with the keyboard alone: the game runs under
# Xvfb with a window manager (openbox), xdotool presses the keys as a player
# would, and the driver's `live` lines let the window's own input play while
# its dumps report what happened.
#   1. Tab, Enter and the arrows go from Mode through Main, Categories and
#      Difficulty (Hard) to Quiz; 1 to 4 and A to D answer until Results;
#      Escape goes back to Categories. On Main, the menu opened from the
#      keyboard closes on Escape, and Main stays.
#   2. On Difficulty the gold focus ring is in the window's pixels, round the
#      focused choice, and moves down with it.
#   3. F11 fills the screen and F11 again gives the window back.
# Usage: tests/e2e/keyboard.sh [BINARY] [SCREENSHOT_DIR]   (needs xvfb, xdotool, openbox)
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../../build/quorl-quiz}")
shots=${2:-}
for tool in Xvfb xdotool openbox; do
  command -v "$tool" >/dev/null || { echo "keyboard.sh: $tool is needed (tools/install-deps.sh)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/quorl-keys.XXXXXX)
[ -n "$shots" ] && mkdir -p "$shots"
shots=${shots:-$work}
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
# Its own configuration, so that nothing of the machine's comes into it.
HOME=$work XDG_CONFIG_HOME=$work openbox --sm-disable --startup "touch $work/wm" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "$work/wm" ] && break; sleep 0.1; done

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
  echo "keyboard.sh: no line $1 from the game; its errors:" >&2
  cat "$work/err" >&2
  exit 1
}
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$1" "$2"; }
focus() {
  python3 -c "import json,sys; print(''.join(e['kind'] for e in json.loads(sys.argv[1]) if e.get('focus')))" "$1"
}
menu_entries() {
  python3 -c "import json,sys; print(sum(e['kind'] in ('BtnHome', 'BtnMute', 'BtnLogout') for e in json.loads(sys.argv[1])))" "$1"
}
expect() {
  if [ "$2" != "$3" ]; then echo "FAIL: $1: $2, not $3" >&2; exit 1; fi
  echo "ok: $1"
}

n=0
# Runs the next stretch of frames on the window's input, from when it begins.
live() { say "dump state" "live $1"; n=$((n + 1)); line "$n"; }
# The state or the entities once the stretch has run, in $last.
state() { say "dump state"; n=$((n + 1)); line "$n"; }
entities() { say "dump entities"; n=$((n + 1)); line "$n"; }
shot() { say "screenshot $shots/$1.png"; }
# Presses keys one by one, as a player's fingers would.
keys() {
  for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.12; done
  sleep 0.2
}

# The ring in the window's pixels: how many gold pixels a screenshot holds,
# and their mean height.
gold() {
  python3 - "$1" "$(dirname "$0")" <<'EOF'
import sys
sys.path.insert(0, sys.argv[2])
from icon_pixels import rows
w, h, pixels = rows(sys.argv[1])
ys = []
# The banner ad in the bottom corner has gold of its own: the rows above it.
for y in range(h * 9 // 10):
    ys += [y] * sum(1 for r, g, b in pixels[y] if abs(r - 0xF5) < 24 and abs(g - 0xB4) < 24 and b < 60)
print(len(ys), sum(ys) // max(1, len(ys)))
EOF
}
yes_if() { if "$@"; then echo yes; else echo no; fi; }
geometry() { xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p'; }

say "until-screen Mode"
win=$(xdotool search --sync --name "Quorl Quiz" | head -1)
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"

live 150
keys Tab Down Return     # the ring on "Play Online", down to "Play as Guest", pressed
keys Shift+Tab Return    # back from "Play" to the menu button, pressed
entities
expect "the keys open Main's menu" "$(menu_entries "$last")" 3
shot main_menu_open

live 60
keys Escape
entities
expect "Escape closes the menu" "$(menu_entries "$last")" 0
expect "and the ring is back on Play" "$(focus "$last")" BtnPlay
state
expect "Escape on Main with the menu open stays on Main" "$(field "$last" screen)" Main

live 60
keys Return              # "Play": the ring stands on it
state
expect "Tab and Enter on Mode, Enter on Main" "$(field "$last" screen)" Categories

live 120
keys Down Return         # down from Easter Special to Football
keys Down Down           # down from Easy to Hard
state
expect "Down and Enter on the list" "$(field "$last" screen)" Difficulty
entities
expect "the ring walks down to Hard" "$(focus "$last")" DiffHard
shot ring_on_hard

live 60
keys Return Up Up
state
expect "Enter on Hard" "$(field "$last" difficulty)" Hard
entities
expect "the ring walks up to Easy" "$(focus "$last")" DiffEasy
shot ring_on_easy
state  # the screenshot is written by now
read -r gold_hard y_hard < <(gold "$shots/ring_on_hard.png")
read -r gold_easy y_easy < <(gold "$shots/ring_on_easy.png")
expect "the ring is drawn round Hard ($gold_hard gold pixels)" "$(yes_if [ "$gold_hard" -gt 400 ])" yes
expect "the ring is drawn round Easy ($gold_easy gold pixels)" "$(yes_if [ "$gold_easy" -gt 400 ])" yes
# From Easy to Hard is 320 design units: 200 pixels in this window.
moved=$((y_hard - y_easy))
expect "the ring moved down with the focus ($moved pixels)" "$(yes_if [ "$moved" -gt 190 -a "$moved" -lt 210 ])" yes

live 60
keys Down Down Down Return   # down to Start
state
expect "Enter on Start" "$(field "$last" screen)" Quiz

# One key an answer: an answer's effects take 41 frames, and a key pressed
# while they show counts for nothing.
answers=(1 b 3 D 2 a 4 C)
for i in $(seq 0 40); do
  live 50
  keys "${answers[$((i % 8))]}"
  state
  [ "$i" = 3 ] && shot quiz
  [ "$(field "$last" screen)" = Results ] && break
done
expect "the answer keys play the run to its end" "$(field "$last" screen)" Results
expect "and score" "$(yes_if python3 -c "import json,sys; sys.exit(json.loads(sys.argv[1])['points'] <= 0)" "$last")" yes
shot results

live 60
keys Escape
state
expect "Escape on Results" "$(field "$last" screen)" Categories
shot categories

live 60
keys F11
state
expect "F11 fills the screen" "$(geometry)" 1280x1024
shot full_screen
live 60
keys F11
state
expect "F11 again gives the window back" "$(geometry)" 480x800

exec 4>&-
wait "$game"
