#!/usr/bin/env bash
# Links opened from a real window under Xvfb, with a stand-in of the
# desktop's URL handler: the handler is given the link and the log has a
# line for it; a handler that fails leaves a line saying so. (The note in
# the window is shown in the screenshots, when a folder is given.)
# Usage: tests/e2e/links.sh [BINARY] [SCREENSHOT_DIR]   (needs xvfb and xdotool)
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../../build/quorl-quiz}")
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "links.sh: $tool is needed (tools/install-deps.sh)" >&2; exit 1; }
done
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"

# Plays frames until the game's log has a line matching $1 (10 s at most).
wait_log() {
  for _ in $(seq 40); do
    grep -q "$1" "$work/err.$run" && { echo "ok: $2"; return; }
    live 15
    state
  done
  echo "FAIL: $2: no '$1' in the log" >&2
  cat "$work/err.$run" >&2
  exit 1
}

start_game
live 60
click 384 864 0.6  # Play as Guest
wait_for screen Main
live 60
click 384 834 0.4  # More Games
shot note_opened
wait_log "Opened in the browser: https://play.google.com/" "More Games opened, and the log says so"
expect "the handler was given the link" "$(head -1 "$work/opened")" "https://play.google.com/store/apps/developer?id=Quorl+Studio"

printf '#!/bin/sh\nexit 3\n' >"$work/bin/xdg-open"
live 60
click 384 834 0.4  # More Games, with a handler that fails
wait_log "The browser did not open (xdg-open ended with status 3): https://play.google.com/" \
  "a handler that fails leaves a line in the log"
shot note_failed
stop_game
echo "links.sh: all checks passed"
