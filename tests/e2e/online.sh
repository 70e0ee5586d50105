#!/usr/bin/env bash
# Online play in a real window with the mouse and keyboard alone, on a fresh
# data folder: the game under Xvfb with the studio service in its own
# process, xdotool clicking and typing as a player would, and the driver's
# `live` lines letting the window's own input play while its dumps report.
#   1. "Play Online" opens the sign-in card; a name typed there signs in.
#   2. "Play Online" again leads to Main, online, where the social tab's one
#      icon in the window's pixels is the share badge.
#   3. A run of Football ends on Results, which shows "Leaderboard"; it opens
#      the leaderboard page, and headless Chromium finds the player and the
#      score on it.
#   3b. "Play Again" three times: the 4th online run goes by the house ad,
#      and Escape there leads on to that run's Results, though a rating is
#      due.
#   4. The name form (menu, "Profile") opens on the player's name; a name
#      the service refuses stays on the form with the service's name; a new
#      name typed through the text input card is kept, and "Continue" leads
#      to Main.
#   5. Started again, the game is online as soon as Mode shows.
# Usage: tests/e2e/online.sh [BINARY] [SCREENSHOT_DIR]
#   (needs xvfb, xdotool and chromium)
set -euo pipefail
bin=$(realpath "${1:-$(dirname "$0")/../../build/quorl-quiz}")
shots=${2:-}
[ -n "$shots" ] && mkdir -p "$shots" && shots=$(realpath "$shots")
chromium=${QUORL_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}
for tool in Xvfb xdotool "$chromium"; do
  command -v "$tool" >/dev/null || { echo "online.sh: $tool is needed (tools/install-deps.sh)" >&2; exit 1; }
done
# shellcheck source=window_lib.sh
. "$(dirname "$0")/window_lib.sh"

# --- 1, 2: signing in. Each stretch of `live` frames is started first, the
# mouse and keyboard act while it runs, and `state` waits for its end.
start_game
sign_in "Ada Obi"
live 30
entities
share_box=$(python3 -c "
import json, sys
e = [x for x in json.loads(sys.argv[1]) if x['kind'] == 'BtnShare'][0]
print(e['visible'], e['x'], e['y'], e['x'] + e['w'], e['y'] + e['h'])" "$last")
say "screenshot $work/main_online.png"
state
read -r icons ix0 iy0 ix1 iy1 < <(python3 "$(dirname "$0")/icon_pixels.py" "$work/main_online.png" 24 1044 744 1154)
inside=$(python3 -c "
import sys
shown, x0, y0, x1, y1 = sys.argv[1], *map(float, sys.argv[2:6])
ix0, iy0, ix1, iy1 = map(float, sys.argv[6:10])
print(shown == 'True' and x0 <= ix0 and y0 <= iy0 and ix1 <= x1 + 1 and iy1 <= y1 + 1)" $share_box "$ix0" "$iy0" "$ix1" "$iy1")
expect "online, the tab's icons ($icons pixels, $ix0,$iy0 to $ix1,$iy1) are the share badge's" "$inside" True
expect "which is drawn" "$([ "$icons" -gt 500 ] && echo yes || echo no)" yes

# --- 3: a Hard run (30 seconds at most), Results and the leaderboard
live 240
click 384 524 0.6   # Play
click 693 372 0.6   # Football
click 384 685 0.4   # Hard
click 384 880 0.6   # Start
wait_for screen Quiz
echo "ok: the run starts"
live 2100
for _ in $(seq 110); do click 384 732 0.18; done  # the first answer, every time
wait_for screen Results
echo "ok: the run ends on Results"
total=$(field "$last" totalpts)
live 40
entities
leader=$(python3 -c "
import json, sys
e = [x for x in json.loads(sys.argv[1]) if x['kind'] == 'BtnResultLeader'][0]
print(e['visible'], e['fields']['text'])" "$last")
expect "Results shows the leaderboard button" "$leader" "True Leaderboard"
shot results_leaderboard
live 60
click 234 950 0.6  # Leaderboard, left of Share
state
# Frames run while the link is awaited: a click late under load still lands.
for _ in $(seq 40); do [ -s "$work/opened" ] && break; live 15; state; done
url=$(head -1 "$work/opened" 2>/dev/null || true)
case "$url" in
  http://127.0.0.1:*/leaderboards/*) echo "ok: Leaderboard opens $url" ;;
  *) echo "FAIL: Leaderboard opened '$url'" >&2; exit 1 ;;
esac
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --user-data-dir="$work/chromium")
[ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
dom=$("$chromium" "${flags[@]}" --dump-dom "$url" 2>/dev/null)
score=$(python3 -c "
import sys; v = float(sys.argv[1]); print('%.0f' % v if v == int(v) else '%.2f' % v)" "$total")
python3 - "$dom" "$score" <<'EOF'
import re, sys
dom, score = sys.argv[1], sys.argv[2]
rows = re.findall(r'<tr[^>]*>(.*?)</tr>', dom, re.S)
mine = [r for r in rows if '<span>Ada Obi</span>' in r]
if not mine or ('>%s</td>' % score) not in mine[0]:
    sys.exit("FAIL: the leaderboard page has no row for Ada Obi with %s points" % score)
print("ok: the leaderboard page lists Ada Obi with %s points" % score)
EOF
if [ -n "$shots" ]; then
  "$chromium" "${flags[@]}" --window-size=800,700 --screenshot="$shots/leaderboard_page.png" "$url" >/dev/null 2>&1 || true
fi

# --- 3b: three more runs, answered by the script's own keys; the 4th goes by
# the house ad, and Escape there shows that run's Results.
for run in 2 3 4; do
  say "tap-kind BtnPlayAgain" "until-screen Quiz 600"
  for _ in $(seq 30); do say "key 1" "frames 45"; done
  say "frames 60"
  state
  want=Results
  [ "$run" = 4 ] && want=Ad
  expect "online run $run ends on $want" "$(field "$last" screen)" "$want"
done
ad_points=$(field "$last" points)
entities
seconds=$(python3 -c "
import json, sys
print([x for x in json.loads(sys.argv[1]) if x['kind'] == 'AdView'][0]['fields']['seconds'])" "$last")
expect "the ad counts down from 10 ($seconds seconds left)" \
  "$(python3 -c "import sys; print(float(sys.argv[1]) >= 5)" "$seconds")" True
state
expect "a rating is due" "$(field "$last" rate)" 0.0
shot house_ad
live 30
xdotool key Escape
state
expect "Escape on the house ad leads on to Results" "$(field "$last" screen)" Results
expect "with that run's score" "$(field "$last" points)" "$ad_points"
live 30
entities
expect "and its medal" "$(python3 -c "
import json, sys
print(any(x['kind'] == 'Medal' for x in json.loads(sys.argv[1])))" "$last")" True
shot results_after_ad

# --- 4: the name form, from the menu
live 120
click 720 48 0.5    # the menu
click 572 427 0.6   # Profile
wait_for screen Profile
echo "ok: the menu's Profile opens the name form"
live 40
entities
expect "the form opens on the player's name" "$(python3 -c "
import json, sys
print([x for x in json.loads(sys.argv[1]) if x['kind'] == 'TxtName'][0]['fields']['input'])" "$last")" "Ada Obi"
# A name the service refuses (markup) is not kept: the form stays, with the
# service's name, and its reason on a card that Return closes.
live 420
click 384 370 0.6   # the name field, its text input starting from the name
xdotool key --delay 30 --repeat 7 BackSpace
xdotool type --delay 40 "<b>Ada"
xdotool key Return
sleep 0.3
click 384 900 0.6   # Continue
sleep 1.5
shot refused_name
xdotool key Return
state
expect "a refused name leaves the form open" "$(field "$last" screen)" "Profile"
expect "a refused name keeps the service's" "$(field "$last" name)" "Ada Obi"
live 150
click 384 370 0.6   # the name field
xdotool key --delay 30 --repeat 24 BackSpace
xdotool type --delay 40 "Ada Obinna"
state
shot text_input_card
live 90
xdotool key Return
sleep 0.3
click 660 550 0.3   # Gender: the right arrow
state
shot name_form
live 60
click 384 900 0.6   # Continue
wait_for screen Main
expect "Continue keeps the typed name" "$(field "$last" name)" "Ada Obinna"
entries=${url/\/leaderboards\//\/api\/v1\/leaderboards\/}/entries
python3 - "$entries" <<'EOF'
import json, sys, urllib.request
names = [e["name"] for e in json.load(urllib.request.urlopen(sys.argv[1], timeout=10))["entries"]]
if names != ["Ada Obinna"]:
    sys.exit("FAIL: the service's board holds %r, not the new name" % names)
print("ok: the service renamed the player")
EOF
stop_game
expect "data.ini holds the new name" "$(grep '^name=' "$work/data/data.ini")" "name=Ada Obinna"

# --- 5: started again, online at once
start_game
state
s=$last
expect "on Mode after the start" "$(field "$s" screen)" Mode
expect "Mode is online at once" "$(field "$s" online)" 1.0
expect "the name came back" "$(field "$s" name)" "Ada Obinna"
live 20
shot mode_online_again
stop_game
echo "online.sh: all checks passed"
