#!/usr/bin/env bash
# Plays the game's part against a fresh quorl-service with curl alone: two
# players sign in, post their scores, and the board is read back in rank order.
# Usage: tools/service-demo.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
data=$(mktemp -d /tmp/quorl-service-demo.XXXXXX)
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
"$build/server/quorl-service" --data "$data" --port "$port" >"$data/log" 2>&1 &
service=$!
trap 'kill $service 2>/dev/null || true; rm -rf "$data"' EXIT
base="http://127.0.0.1:$port"
for _ in $(seq 100); do curl -sf "$base/api/v1/events/summary" >/dev/null && break; sleep 0.05; done

json() { python3 -c "import json,sys; print(json.load(sys.stdin)[sys.argv[1]])" "$1"; }
sign_in() {
  curl -sf -X POST "$base/api/v1/sessions" -H 'Content-Type: application/json' \
    -d "{\"name\": \"$1\", \"device\": \"$2\"}" | json token
}
post() {
  curl -sf -X POST "$base/api/v1/leaderboards/CgkQuorlQuizTotalPoints/scores" \
    -H 'Content-Type: application/json' -H "Authorization: Bearer $1" -d "{\"score\": $2}"
  echo
}
ada=$(sign_in "Ada Obi" demo-ada)
musa=$(sign_in "Musa Bello" demo-musa)
post "$ada" 412.5
post "$musa" 530
post "$ada" 300   # lower than her best: kept, not an error
curl -sf "$base/api/v1/leaderboards/CgkQuorlQuizTotalPoints/entries?first=1&last=100&filter=0" |
  python3 -c '
import json, sys
board = json.load(sys.stdin)
for e in board["entries"]:
    print(e["rank"], e["name"], e["score"])
assert [e["name"] for e in board["entries"]] == ["Musa Bello", "Ada Obi"], board
'
