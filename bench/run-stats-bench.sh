#!/usr/bin/env bash
# Load benchmark of the statistics service (services/statistics) on this
# machine: PostgreSQL (a private cluster, every commit durable), N service
# processes behind nginx (per-address limit: 500 posts/s), and the load generator
# (bench/stats_load) posting the realistic mix (per 9 posts 7 launcher
# events, 1 action report, 1 engine batch of 21 transfer records: about 3.2
# records per post) from 64 connections spread
# over 64 loopback addresses, bounded in time and in posts.
#
#   bash bench/run-stats-bench.sh [seconds (60)] [service processes (2)] [connections (64)]
#
# Runs, in order: the load run (records per second sustained, answer time
# percentiles, CPU per 1 000 records of the service, nginx and PostgreSQL,
# database size per million records, every acknowledged record counted in
# the database); the bad-input run (nothing written, the service still
# answering); a flood from one address while eight others post at an
# ordinary pace; and a screenshot of the dashboard with the load's data.
# Results: build/bench-stats/results.txt and dashboard.png. Every process it
# starts is stopped by its pid.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${TESSARIA_BUILD_DIR:-$ROOT/build}" && cd "${TESSARIA_BUILD_DIR:-$ROOT/build}" && pwd)
SECONDS_LOAD=${1:-60}
PROCESSES=${2:-2}
CONNECTIONS=${3:-64}
WORK="$BUILD/bench-stats"
SERVICE="$BUILD/native/services/statistics"
STATS="$ROOT/services/statistics"

log() { printf '[stats-bench] %s\n' "$*"; }

# shellcheck source=bench/stats_bench_lib.sh
source "$ROOT/bench/stats_bench_lib.sh"

mkdir -p "$WORK"
rm -rf "$WORK/run" && mkdir -p "$WORK/run"
log "building the service and the load generator"
bash "$STATS/build.sh" "$SERVICE" >/dev/null
(cd "$ROOT/bench/stats_load" && GOPATH=/usr/share/gocode GO111MODULE=off go build -o "$WORK/stats_load" .)

pg_port=$(free_port)
start "$WORK/run/postgres.log" bash "$STATS/postgres.sh" start "$WORK/pg" "$pg_port"
pg_pid=$last_pid
wait_port "$pg_port"
export PGPASSWORD
PGPASSWORD=$(cat "$WORK/pg/password")
base_dsn=$(bash "$STATS/postgres.sh" dsn "$WORK/pg" "$pg_port")
sql() { PGOPTIONS='-c client_min_messages=warning' psql "$base_dsn" -qtAX -v ON_ERROR_STOP=1 -c "$1"; }
for i in $(seq 1 50); do sql 'SELECT 1' >/dev/null 2>&1 && break; sleep 0.2; done
sql 'DROP SCHEMA IF EXISTS bench CASCADE; CREATE SCHEMA bench'
dsn="$base_dsn search_path=bench"

python3 "$ROOT/testenv/test_ca.py" "$WORK/run/ca" --server-cert "$WORK/run/server.pem" "$WORK/run/server.key" >/dev/null
(umask 077 && openssl rand -hex 12 >"$WORK/run/operator-password")
"$SERVICE/tessaria-stats" add-operator --postgres "$dsn" bench <"$WORK/run/operator-password" >/dev/null

service_ports=() service_pids=()
dashboard_port=$(free_port)
for n in $(seq 1 "$PROCESSES"); do
  p=$(free_port)
  extra=()
  # The first process serves the dashboard too.
  if [ "$n" = 1 ]; then extra=(--operator "127.0.0.1:$dashboard_port" --tls-cert "$WORK/run/server.pem" --tls-key "$WORK/run/server.key"); fi
  start "$WORK/run/service-$n.log" "$SERVICE/tessaria-stats" serve --postgres "$dsn" --ingest "127.0.0.1:$p" --rate 0 \
    --trusted-proxy 127.0.0.1 "${extra[@]}"
  service_pids+=("$last_pid") service_ports+=("$p")
  wait_port "$p"
done
front_port=$(free_port)
# Each connection of the load stands for many players behind one address
# posting back to back, so the per-address limit is set above the load's
# rate per connection (about 100 posts/s); the flood run still meets it.
start "$WORK/run/nginx.log" env TESSARIA_STATS_RATE=500 TESSARIA_STATS_BURST=500 TESSARIA_STATS_NGINX_WORKERS=1 \
  bash "$STATS/nginx-front.sh" "$front_port" "$WORK/run/nginx" "${service_ports[@]}"
nginx_pid=$last_pid
wait_port "$front_port"
url="http://127.0.0.1:$front_port/tessaria"
log "PostgreSQL on $pg_port, $PROCESSES service processes (${service_ports[*]}), nginx on $front_port"

# CPU seconds (user + system) of the service processes, nginx and PostgreSQL
# (the postmaster and every backend), in that order.
cpu() {
  python3 - "$pg_pid" "$nginx_pid" "${service_pids[@]}" <<'PY'
import os, sys
pg, nginx, services = int(sys.argv[1]), int(sys.argv[2]), {int(p) for p in sys.argv[3:]}
ticks = os.sysconf("SC_CLK_TCK")
stats = {}
for name in os.listdir("/proc"):
    if name.isdigit():
        try:
            with open(f"/proc/{name}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            stats[int(name)] = (int(fields[1]), int(fields[11]) + int(fields[12]))
        except OSError:
            pass
def inside(pid, roots):
    for _ in range(20):
        if pid in roots:
            return True
        pid = stats.get(pid, (0, 0))[0]
        if pid <= 1:
            return False
    return False
print(" ".join(str(sum(t for pid, (_, t) in stats.items() if inside(pid, roots)) / ticks)
               for roots in (services, {nginx}, {pg})))
PY
}
count() { sql "SELECT (SELECT count(*) FROM bench.launcher_events) + (SELECT count(*) FROM bench.action_reports) + (SELECT count(*) FROM bench.transfer_records)"; }
addresses=$(python3 -c 'print(",".join(f"127.0.1.{i}" for i in range(1, 65)))')

log "load run: ${SECONDS_LOAD} s, $CONNECTIONS connections from 64 addresses"
cpu_before=$(cpu)
load=$("$WORK/stats_load" -url "$url" -connections "$CONNECTIONS" -seconds "$SECONDS_LOAD" -addresses "$addresses" | tail -n 1)
cpu_after=$(cpu)
stored=$(count)
size=$(sql "SELECT sum(pg_total_relation_size(inhrelid)) FROM pg_inherits WHERE inhparent IN
  ('bench.launcher_events'::regclass, 'bench.action_reports'::regclass, 'bench.transfer_records'::regclass)")

# Straight to a service process, so that every body meets the service's
# checks (nginx would refuse the 1 MiB ones itself and limit the rate).
log "bad-input run: 10 s, straight to a service process"
before_bad=$(count)
bad=$("$WORK/stats_load" -url "http://127.0.0.1:${service_ports[0]}/tessaria" -connections 16 -seconds 10 -bad | tail -n 1)
after_bad=$(count)
good_after=$(python3 -c 'import sys,urllib.request; print(urllib.request.urlopen(urllib.request.Request(sys.argv[1], data=b"json=[{\"iactionid\":56001,\"ieventTime\":1,\"iversion\":\"\"}]"), timeout=5).status)' "http://127.0.0.1:${service_ports[0]}/tessaria")

log "flood run: 127.0.0.2 floods from 16 connections, 8 other addresses post every 100 ms, 10 s"
"$WORK/stats_load" -url "$url" -connections 16 -seconds 10 -addresses 127.0.0.2 | tail -n 1 >"$WORK/run/flood.json" &
flood_job=$!
polite=$("$WORK/stats_load" -url "$url" -connections 8 -seconds 10 -interval 100ms \
  -addresses 127.0.0.3,127.0.0.4,127.0.0.5,127.0.0.6,127.0.0.7,127.0.0.8,127.0.0.9,127.0.0.10 | tail -n 1)
wait "$flood_job"
flood=$(cat "$WORK/run/flood.json")

log "screenshot of the dashboard with the load's data"
python3 "$STATS/tests/dashboard_shot.py" "https://127.0.0.1:$dashboard_port/operator/" bench "$WORK/run/operator-password" \
  "$WORK/run/server.pem" "$WORK/dashboard.png" || log "the dashboard's screenshot failed"

python3 - "$load" "$cpu_before" "$cpu_after" "$stored" "$size" "$bad" "$before_bad" "$after_bad" "$good_after" \
  "$flood" "$polite" "$PROCESSES" "$(nproc)" "$CONNECTIONS" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY' | tee "$WORK/results.txt"
import json, sys
load, c0, c1, stored, size, bad, b0, b1, good, flood, polite, procs, cores, conns, loadavg = sys.argv[1:]
load, bad, flood, polite = (json.loads(x) for x in (load, bad, flood, polite))
acked, stored, size = load["records_acked"], int(stored), int(size or 0)
parts = [float(b) - float(a) for a, b in zip(c0.split(), c1.split())]
cpu = sum(parts)
per = lambda x: 1000 * x / max(acked, 1) * 1000
print(f"load: {procs} service processes behind nginx, PostgreSQL with durable commits, {cores} cores, {conns} connections"
      f" (machine load average at the end {loadavg})")
print(f"  {load['records_per_s']:.0f} records/s sustained for {load['seconds']:.1f} s ({load['posts_per_s']:.0f} posts/s)")
print(f"  answer time p50 {load['p50_ms']:.1f} ms, p99 {load['p99_ms']:.1f} ms, max {load['max_ms']:.1f} ms; answers {load['statuses']}")
print(f"  acknowledged {acked} records, stored {stored}: {'every acknowledged record is in the database' if stored == acked else 'MISMATCH'}")
print(f"  CPU (service + nginx + PostgreSQL): {cpu:.1f} s, {per(cpu):.1f} ms per 1 000 records"
      f" (service {per(parts[0]):.1f}, nginx {per(parts[1]):.1f}, PostgreSQL {per(parts[2]):.1f})")
print(f"  database size: {size / 2**20:.1f} MiB, {size / max(stored, 1) * 1e6 / 2**30:.2f} GiB per million records")
print(f"bad input: {bad['posts']} posts, answers {bad['statuses']}; records before {b0}, after {b1}: "
      f"{'nothing written' if b0 == b1 else 'WRITTEN'}; a good post afterwards answered {good}")
print(f"flood: 127.0.0.2 sent {flood['posts']} posts, answers {flood['statuses']}; "
      f"the 8 other addresses sent {polite['posts']} posts, answers {polite['statuses']}")
PY
