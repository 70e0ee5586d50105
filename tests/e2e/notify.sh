#!/usr/bin/env bash
# The reminder reaches the desktop's notification service, once: the game in
# a real window under Xvfb, on a session bus of its own with Debian's
# notification-daemon, while dbus-monitor writes down every Notify call.
#   1. Signed in through the sign-in card, "Play Online" schedules the
#      reminder 4 days on; with the clock moved past it, it shows once.
#   2. Logout and "Play Online" again schedule the next one; the game quits.
#   3. Started with the clock past that one, it shows once at the start.
#   4. Started again, nothing more shows.
# Usage: tests/e2e/notify.sh [BINARY]   (needs xvfb, xdotool, dbus and notification-daemon)
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../../build/quorl-quiz}")
daemon=${QUORL_NOTIFICATION_DAEMON:-/usr/lib/notification-daemon/notification-daemon}
for tool in Xvfb xdotool dbus-run-session dbus-monitor "$daemon"; do
  command -v "$tool" >/dev/null || { echo "notify.sh: $tool is needed (tools/install-deps.sh)" >&2; exit 1; }
done
# Every process of the test talks on a session bus that ends with it.
if [ -z "${QUORL_NOTIFY_BUS:-}" ]; then
  # Without the accessibility bus, which the daemon would start on it.
  NO_AT_BRIDGE=1 QUORL_NOTIFY_BUS=1 exec dbus-run-session -- bash "$0" "$bin" 2>&1
fi
shots=""
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"

dbus-monitor --session "type='method_call',interface='org.freedesktop.Notifications',member='Notify'" \
  >"$work/monitor" 2>/dev/null &
pids+=($!)
"$daemon" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
shown() { grep -c 'member=Notify' "$work/monitor" || true; }
# Plays frames until the monitor has seen `n` Notify calls (10 s at most).
wait_shown() {
  for _ in $(seq 20); do
    live 30
    state
    [ "$(shown)" -ge "$1" ] && break
  done
  expect "$2" "$(shown)" "$1"
}

# --- 1: the clock stands still at a time of the script's choosing.
start_game "service clock now 2026-12-23T10:00:00"
sign_in "Ngozi"
live 30
state
expect "nothing is shown before the fire time" "$(shown)" 0
expect "the reminder is kept in the data folder" \
  "$(python3 -c "import json,sys; print(len(json.load(open(sys.argv[1]))['reminders']))" "$work/data/reminders.json")" 1
say "service clock now 2026-12-27T10:05:00"
wait_shown 1 "past the fire time the reminder shows once"
grep -q '"Take a Quiz!"' "$work/monitor" && echo "ok: it is titled Take a Quiz!"
live 120
state
expect "and not again while the game runs" "$(shown)" 1

# --- 2
live 150
click 720 48 0.5   # the menu
click 572 336 0.6  # Logout
click 384 744 0.6  # Play Online, signed out: the sign-in card
state
expect "Logout leads to Mode" "$(field "$last" screen)" Mode
live 120
xdotool type --delay 40 "Ngozi A."
xdotool key Return
wait_for name "Ngozi A."
live 60
click 384 744 0.6  # Play Online
wait_for screen Main
stop_game

# --- 3: the second reminder fell due 4 days after the first one showed
start_game "service clock now 2026-12-31T12:00:00"
wait_shown 2 "one that fell due while the game was closed shows once at the start"
stop_game

# --- 4
start_game "service clock now 2027-01-02T12:00:00"
live 180
state
expect "a second start shows nothing again" "$(shown)" 2
stop_game
echo "notify.sh: all checks passed"
