#!/usr/bin/env bash
# The studio service under load, on this machine, in one run:
#   bench/service/run.sh [BUILD_DIR] [SECONDS]
# For SQLite and PostgreSQL, with 10,000 and 1,000,000 players: wrk at 64
# connections for the top-100 read, score posts and an 80/20 mix, beside the
# same HTTP server answering a fixed body. Prints a Markdown table.
# Long (several minutes): it is not part of CI. To run a part of it, name the
# stores, player counts and loads in ONLY_STORES, ONLY_PLAYERS and ONLY_LOADS
# (space-separated; e.g. ONLY_STORES=sqlite ONLY_PLAYERS=1000000
# ONLY_LOADS=mixed); NO_FLOOR=1 leaves out the floor row; SESSIONS=N signs in N
# tokens (100,000 unless told) for the posts to walk. BEFORE=DIR names
# the build folder of an earlier version: each row is then run for it and for
# this one in turn, each with its own copy of the data and its service's own
# thread count (BEFORE_THREADS, 128 for the thread-per-connection server that
# came before; this one's default otherwise).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
secs="${2:-10}"
work="$(mktemp -d /tmp/quorl-bench-XXXXXX)"
chmod 755 "$work"
pids=()
pg_dir="$work/pg"
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  "$root/tests/server/pg_scratch.sh" stop "$pg_dir"
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
wait_port() { for _ in $(seq 200); do (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null && return 0; sleep 0.05; done; return 1; }

# wrk's own threads take 4 cores.
load() {  # load MODE PORT TOKENS
  MODE="$1" TOKENS="$3" wrk -t4 -c64 -d"${secs}s" --timeout 5s -s "$here/load.lua" "http://127.0.0.1:$2" |
    grep '^RESULT' | sed 's/^RESULT //'
}
row() {  # row STORE PLAYERS LOAD "rps=.. p50=.. p99=.. errors=.."
  eval "$4"
  printf '| %s | %s | %s | %s | %s | %s | %s |\n' "$1" "$2" "$3" "$rps" "$p50" "$p99" "$errors"
}

builds=("$build")
labels=("")
if [ -n "${BEFORE:-}" ]; then
  builds=("$(cd "$BEFORE" && pwd)" "$build")
  labels=("before " "after ")
fi
threads_of() {  # threads_of INDEX: what the floor is given, as its service runs
  if [ -n "${BEFORE:-}" ] && [ "$1" = 0 ]; then echo "${BEFORE_THREADS:-128}"; else echo "${THREADS:-64}"; fi
}

echo "| store | players | load | requests/s | p50 ms | p99 ms | errors |"
echo "| --- | --- | --- | --- | --- | --- | --- |"

stores="${ONLY_STORES:-sqlite postgres}"
player_counts="${ONLY_PLAYERS:-10000 1000000}"
loads="${ONLY_LOADS:-read post mixed}"

if [ -z "${NO_FLOOR:-}" ]; then
for i in "${!builds[@]}"; do
  port=$(free_port)
  "${builds[$i]}/bench/quorl-service-floor" "$port" "$(threads_of "$i")" >/dev/null & pids+=($!)
  wait_port "$port"
  row "${labels[$i]}floor: fixed body" "-" "GET" "$(load floor "$port" /dev/null)"
  kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true
done
fi

if [[ " $stores " == *" postgres "* ]]; then
pg_url=$("$root/tests/server/pg_scratch.sh" start "$pg_dir" "$(free_port)" \
  synchronous_commit=off shared_buffers=512MB max_wal_size=4GB)
fi

for players in $player_counts; do
  for store in $stores; do
    for i in "${!builds[@]}"; do
      b="${builds[$i]}"
      tokens="$work/tokens-$store-$players-$i"
      if [ "$store" = sqlite ]; then
        data="$work/sqlite-$players-$i"
        "$b/bench/quorl-service-seed" --data "$data" --players "$players" --sessions "${SESSIONS:-100000}" --tokens "$tokens" >/dev/null
        where=(--data "$data")
      else
        db="bench_${players}_$i"
        psql -q "$pg_url" -c "CREATE DATABASE $db" >/dev/null
        url="${pg_url%/*}/$db"
        "$b/bench/quorl-service-seed" --database "$url" --players "$players" --sessions "${SESSIONS:-100000}" --tokens "$tokens" >/dev/null
        where=(--database "$url")
      fi
      port=$(free_port)
      "$b/server/quorl-service" "${where[@]}" --port "$port" --threads "$(threads_of "$i")" >/dev/null & pids+=($!)
      wait_port "$port"
      for mode in $loads; do
        row "${labels[$i]}$store" "$players" "$mode" "$(load "$mode" "$port" "$tokens")"
      done
      kill "${pids[-1]}"; wait "${pids[-1]}" 2>/dev/null || true
    done
  done
done
