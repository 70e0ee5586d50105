#!/usr/bin/env bash
# A throw-away PostgreSQL 15 server for the tests and the benchmark, on
# loopback only, its files in DIR.
#   pg_scratch.sh start DIR PORT [extra server settings...]
#   pg_scratch.sh stop DIR
# As root the server runs as the postgres user (PostgreSQL refuses root).
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
owner() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
case "${1:-}" in
  start)
    dir=$2 port=$3
    shift 3
    mkdir -p "$dir"
    [ "$(id -u)" = 0 ] && chown postgres "$dir"
    owner "$bin/initdb" -D "$dir/data" -U quorl --auth=trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1
    opts="-p $port -k $dir -c listen_addresses=127.0.0.1 -c max_connections=300"
    for o in "$@"; do opts="$opts -c $o"; done
    owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o "$opts" start >/dev/null
    echo "postgresql://quorl@127.0.0.1:$port/postgres"
    ;;
  stop)
    owner "$bin/pg_ctl" -D "$2/data" -m immediate -w stop >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: pg_scratch.sh start DIR PORT [setting=value...] | stop DIR" >&2
    exit 2
    ;;
esac
