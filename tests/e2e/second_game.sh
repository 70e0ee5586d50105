#!/usr/bin/env bash
# A second game on a data folder that a first one is using, as a player who
# starts the game twice would meet it (the first game's lock on the folder
# held by flock):
#   1. In a window under Xvfb: the second game says so in a card, and Return
#      on its "OK" closes the window; it wrote nothing into the folder.
#   2. Headless, a script that plays online (which saves) writes no data.ini
#      and says why on stderr; with the folder free, the same script saves.
# Usage: tests/e2e/second_game.sh [BINARY] [SCREENSHOT_DIR]   (needs xvfb, xdotool, flock)
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../../build/quorl-quiz}")
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")
for tool in Xvfb xdotool flock; do
  command -v "$tool" >/dev/null || { echo "second_game.sh: $tool is needed (tools/install-deps.sh)" >&2; exit 1; }
done
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"
mkdir -p "$work/data"
in_use="another game is using the data folder"

# --- 1: the window, while the folder's lock is held
exec 7<"$work/data"
flock -n 7
SDL_AUDIODRIVER=dummy "$bin" --data-dir "$work/data" --window 480x800 >/dev/null 2>"$work/err.window" 7<&- &
second=$!
pids+=($second)
win=$(xdotool search --sync --name "Quorl Quiz" | head -1)
sleep 3
grep -q "$in_use" "$work/err.window" || { echo "FAIL: no word of the folder in use" >&2; cat "$work/err.window" >&2; exit 1; }
echo "ok: the second game's log says the folder is in use"
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" Return
for _ in $(seq 100); do kill -0 "$second" 2>/dev/null || break; sleep 0.1; done
expect "Return on the card's OK closes the window" "$(kill -0 "$second" 2>/dev/null && echo open || echo closed)" closed
expect "the second game wrote nothing" "$(ls -A "$work/data")" ""
exec 7<&-

# --- 2: headless, with and without the lock held
cat >"$work/online" <<'EOF'
until-screen Mode
service game signed-in 1
frames 5
tap-kind BtnSign
until-screen Main
frames 5
EOF
flock "$work/data" "$bin" --headless --data-dir "$work/data" --script "$work/online" \
  >/dev/null 2>"$work/err.headless"
grep -q "$in_use" "$work/err.headless" || { echo "FAIL: headless, no word of the folder in use" >&2; exit 1; }
expect "headless on a folder in use, online play saved nothing" "$([ -e "$work/data/data.ini" ] && echo saved || echo none)" none
"$bin" --headless --data-dir "$work/data" --script "$work/online" >/dev/null 2>"$work/err.headless"
expect "with the folder free, the same play saves" "$([ -e "$work/data/data.ini" ] && echo saved || echo none)" saved
echo "second_game.sh: all checks passed"
