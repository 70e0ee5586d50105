#!/usr/bin/env bash
# The window's focus and the cards' keys, in a real window under a window
# manager (openbox), played by xdotool as a player would:
#   1. With another window in front, one click on "Play as Guest" acts: the
#      click that gives the game the focus is no lost click.
#   2. With the focus ring on "Play Online", Space opens the sign-in card;
#      Escape closes it and a space typed right after presses nothing. Were
#      it to press "Play Online", the card would open again and take the
#      name typed next, and the player would be signed in under it.
# Usage: tests/e2e/first_click.sh [BINARY] [SCREENSHOT_DIR]
#   (needs xvfb, xdotool, openbox and xmessage)
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../../build/quorl-quiz}")
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")
for tool in Xvfb xdotool openbox xmessage; do
  command -v "$tool" >/dev/null || { echo "first_click.sh: $tool is needed (tools/install-deps.sh)" >&2; exit 1; }
done
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"

# Its own configuration, so that nothing of the machine's comes into it.
HOME=$work XDG_CONFIG_HOME=$work openbox --sm-disable --startup "touch $work/wm" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "$work/wm" ] && break; sleep 0.1; done

# --- 1: the first click on a window without the focus
start_game
# Not holding the script open: the game ends when the script does.
xmessage -geometry 300x100+900+100 "another program" 4>&- &
pids+=($!)
other=$(xdotool search --sync --name "^xmessage$" | head -1)
xdotool windowactivate --sync "$other" 2>/dev/null || xdotool windowfocus --sync "$other"
live 90
sleep 0.5
expect "another window has the focus" "$(xdotool getwindowfocus)" "$other"
shot unfocused_mode
click 384 864 0.6  # Play as Guest, once
wait_for screen Main
echo "ok: the one click that focused the window played as a guest"
stop_game

# --- 2: keys of the frame the sign-in card closes in
start_game
xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
live 90
xdotool key --clearmodifiers Tab
sleep 0.3
entities
ring=$(python3 -c "import json,sys; print(''.join(e['kind'] for e in json.loads(sys.argv[1]) if e.get('focus')))" "$last")
expect "the ring is on Play Online" "$ring" BtnSign
# Escape and the space a few milliseconds apart (xdotool waits the gap after
# each key's press and its release): in the frame Escape closes the card in,
# or in one of the next two, before the player can have seen the card go.
for gap in 1 3 5 7; do
  live 240
  xdotool key --clearmodifiers space   # Play Online: the sign-in card
  sleep 0.5
  shot "card_$gap"
  xdotool key --clearmodifiers --delay "$gap" Escape space
  sleep 0.4
  xdotool type --delay 40 "Zed"
  xdotool key --clearmodifiers Return  # the ring's Play Online, with no card open
  sleep 1.2
  xdotool key --clearmodifiers Escape  # and the card it opened closed
  sleep 0.4
  state
  expect "a space $gap ms after Escape pressed nothing" "$(field "$last" name)/$(field "$last" screen)" "Guest/Mode"
done
stop_game
echo "first_click.sh: all checks passed"
