#!/usr/bin/env bash
# A private PostgreSQL cluster for the statistics service's tests, the demo
# and the benchmark: its own folder, TCP on 127.0.0.1 only (no Unix socket),
# password authentication with a password made at first start.
#
#   postgres.sh init <folder>
#       makes the cluster in <folder>/data when missing (the password in
#       <folder>/password, readable by its owner only).
#   postgres.sh start <folder> <port>
#       init, then runs the server in the foreground in place of this
#       script: stop it by its pid.
#   postgres.sh dsn <folder> <port>
#       prints the service's connection string (without the password: give
#       PGPASSWORD=$(cat <folder>/password) to the service).
#
# As root the server runs as the user postgres (PostgreSQL refuses root).
# Environment: TESSARIA_PG_FSYNC=off for a throwaway cluster (benchmarks of
# the service alone); the default keeps every commit durable.
set -euo pipefail

action=${1:-} folder=${2:-} port=${3:-}
if [ -z "$action" ] || [ -z "$folder" ] || { [ -z "$port" ] && [ "$action" != init ]; }; then
  echo "usage: $0 init <folder> | start|dsn <folder> <port>" >&2
  exit 2
fi
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
user=tessaria

if [ "$action" = dsn ]; then
  echo "host=127.0.0.1 port=$port dbname=postgres user=$user sslmode=disable connect_timeout=5"
  exit 0
fi
case $action in init | start) ;; *) echo "unknown action $action" >&2; exit 2 ;; esac

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -x "$bin/postgres" ] || { echo "PostgreSQL is not installed (scripts/install-system.sh)" >&2; exit 1; }

as_server=()
if [ "$(id -u)" = 0 ]; then
  as_server=(setpriv --reuid=postgres --regid=postgres --init-groups --)
fi

data="$folder/data"
if [ ! -f "$data/PG_VERSION" ]; then
  rm -rf "$data"
  mkdir -p "$data"
  (umask 077 && openssl rand -hex 24 >"$folder/password")
  # initdb reads the password from a file the server's user can read; that
  # copy goes away at once.
  pwfile="$data.pw"
  (umask 077 && cp "$folder/password" "$pwfile")
  if [ "$(id -u)" = 0 ]; then chown postgres: "$data" "$pwfile"; fi
  "${as_server[@]}" "$bin/initdb" -D "$data" -U "$user" --pwfile="$pwfile" --auth=scram-sha-256 \
    --encoding=UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1 || { rm -f "$pwfile"; cat "$folder/initdb.log" >&2; exit 1; }
  rm -f "$pwfile"
fi

[ "$action" = start ] || exit 0
exec "${as_server[@]}" "$bin/postgres" -D "$data" -h 127.0.0.1 -p "$port" -c unix_socket_directories= \
  -c fsync="${TESSARIA_PG_FSYNC:-on}" -c max_connections=60 -c shared_buffers=128MB -c log_min_messages=warning \
  -c logging_collector=off
