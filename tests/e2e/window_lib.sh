# What the real-window tests share: Xvfb, the game under a script fed
# through a FIFO, xdotool clicks in design units, and the driver's dumps.
# Source it after setting `bin` (the game) and `shots` (a folder, or empty);
# it makes `$work` and removes it on exit.

work=$(mktemp -d /tmp/quorl-window.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The links the game opens land in a file instead of a browser.
mkdir -p "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >>"%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
unset SDL_VIDEODRIVER

run=0
# start_game [SCRIPT_LINE...]: a fresh start on the same data folder.
start_game() {
  run=$((run + 1))
  rm -f "$work/script"
  mkfifo "$work/script"
  : >"$work/out"
  SDL_AUDIODRIVER=dummy "$bin" --data-dir "$work/data" --seed 7 --window 480x800 \
    --script "$work/script" >"$work/out" 2>"$work/err.$run" &
  game=$!
  pids+=($game)
  exec 4>"$work/script"
  n=0
  # Lines for the start (a moved clock) come before the first frame.
  for l in "$@"; do say "$l"; done
  say "until-screen Mode"
  win=$(xdotool search --sync --name "Quorl Quiz" | head -1)
  eval "$(xdotool getwindowgeometry --shell "$win")"
}
stop_game() {
  exec 4>&-
  wait "$game"
}
say() { printf '%s\n' "$@" >&4; }

line() {
  for _ in $(seq 600); do
    if [ "$(wc -l <"$work/out")" -ge "$1" ]; then last=$(sed -n "${1}p" "$work/out"); return; fi
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  echo "online.sh: no line $1 from the game; its errors:" >&2
  cat "$work/err.$run" >&2
  exit 1
}
field() { python3 -c "import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])" "$1" "$2"; }
expect() {
  if [ "$2" != "$3" ]; then echo "FAIL: $1: $2, not $3" >&2; cat "$work/err.$run" >&2; exit 1; fi
  echo "ok: $1"
}

to_window() {
  python3 -c "
s = min($WIDTH / 768, $HEIGHT / 1280)
print(int($X + ($WIDTH - 768 * s) / 2 + $1 * s), int($Y + ($HEIGHT - 1280 * s) / 2 + $2 * s))"
}
click() {
  xdotool mousemove $(to_window "$1" "$2") mousedown 1
  sleep 0.12
  xdotool mouseup 1
  sleep "${3:-0.35}"
}
live() { say "dump state" "live $1"; n=$((n + 1)); line "$n"; }
state() { say "dump state"; n=$((n + 1)); line "$n"; }
entities() { say "dump entities"; n=$((n + 1)); line "$n"; }
shot() { if [ -n "$shots" ]; then say "screenshot $shots/$1.png"; fi; }
# Plays frames on the window until a state field holds a value (10 s at most).
wait_for() {
  for _ in $(seq 40); do
    live 15
    state
    [ "$(field "$last" "$1")" = "$2" ] && return
  done
  echo "FAIL: $1 never became $2 (last: $(field "$last" "$1"))" >&2
  cat "$work/err.$run" >&2
  exit 1
}


# On Mode with nobody signed in: "Play Online", the name typed into the
# sign-in card, Enter, and "Play Online" again once the service knows them.
sign_in() {
  live 90
  click 384 744 0.6  # Play Online
  state
  expect "Play Online without a player stays on Mode" "$(field "$last" screen)" Mode
  shot signin_card
  live 120
  xdotool type --delay 40 "$1"
  state
  shot signin_typed
  live 30
  xdotool key Return
  wait_for name "$1"
  expect "the sign-in named the player, still on Mode" "$(field "$last" online)/$(field "$last" screen)" 0.0/Mode
  live 30
  state
  shot mode_signed_in
  live 60
  click 384 744 0.6  # Play Online, signed in now
  wait_for screen Main
  expect "signed in, Play Online plays online" "$(field "$last" online)" 1.0
}
