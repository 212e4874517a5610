#!/usr/bin/env bash
# What the statistics dashboard's 30-day view costs over 10 million stored
# records (services/statistics): PostgreSQL (a private cluster), 10 million
# records spread over the last 30 days in the mix of docs/statistics.md (per
# player and day 7 launcher events, 1 action report, 21 transfer records),
# day partitions with their index on the arrival time as the service makes
# them, then the service with its dashboard.
#
#   bash bench/run-stats-rollup-bench.sh [records (10000000)] [days (30)]
#
# Measures, in order: the summary's queries as the dashboard ran them
# before roll-ups (over the records themselves, once); the time the service
# takes to roll up the passed hours once (in the background after its
# start: what an upgraded service does once); and the 30-day summary
# (/operator/api/summary?hours=720) five times, each over HTTPS with a
# session. Results: build/bench-stats-rollup/results.txt. The cluster runs
# without fsync (the bench measures reads; filling it durably would take
# far longer). Every process it starts is stopped by its pid.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${TESSARIA_BUILD_DIR:-$ROOT/build}" && cd "${TESSARIA_BUILD_DIR:-$ROOT/build}" && pwd)
RECORDS=${1:-10000000}
DAYS=${2:-30}
WORK="$BUILD/bench-stats-rollup"
STATS="$ROOT/services/statistics"

log() { printf '[rollup-bench] %s\n' "$*"; }

# shellcheck source=bench/stats_bench_lib.sh
source "$ROOT/bench/stats_bench_lib.sh"

mkdir -p "$WORK"
rm -rf "$WORK/run" && mkdir -p "$WORK/run"
chmod 755 "$WORK"
log "building the service"
bash "$STATS/build.sh" "$WORK/bin" >/dev/null

pg_port=$(free_port)
start "$WORK/run/postgres.log" env TESSARIA_PG_FSYNC=off bash "$STATS/postgres.sh" start "$WORK/pg" "$pg_port"
wait_port "$pg_port"
export PGPASSWORD
PGPASSWORD=$(cat "$WORK/pg/password")
base_dsn=$(bash "$STATS/postgres.sh" dsn "$WORK/pg" "$pg_port")
sql() { PGOPTIONS='-c client_min_messages=warning' psql "$base_dsn" -qtAX -v ON_ERROR_STOP=1 "$@"; }
for i in $(seq 1 50); do sql -c 'SELECT 1' >/dev/null 2>&1 && break; sleep 0.2; done
sql -c 'DROP SCHEMA IF EXISTS bench CASCADE; CREATE SCHEMA bench'
dsn="$base_dsn search_path=bench"

(umask 077 && openssl rand -hex 12 >"$WORK/run/operator-password")
"$WORK/bin/tessaria-stats" add-operator --postgres "$dsn" bench <"$WORK/run/operator-password" >/dev/null

now=$(date +%s)
first=$(( now - DAYS * 86400 ))
log "filling: $RECORDS records over $DAYS days"
fill_started=$(date +%s.%N)
# Per player and day: 7 events, 1 action report, 21 transfer records (29).
transfers=$(( RECORDS * 21 / 29 )) events=$(( RECORDS * 7 / 29 ))
actions=$(( RECORDS - transfers - events ))
span=$(( DAYS * 86400 ))
sql <<SQL
SET search_path = bench;
DO \$\$
DECLARE d bigint; t text; p text;
BEGIN
  FOR d IN ($first / 86400) .. ($now / 86400 + 1) LOOP
    FOREACH t IN ARRAY ARRAY['launcher_events', 'action_reports', 'transfer_records'] LOOP
      p := t || '_' || to_char(to_timestamp(d * 86400) AT TIME ZONE 'UTC', 'YYYYMMDD');
      EXECUTE format('CREATE TABLE IF NOT EXISTS %I PARTITION OF %I FOR VALUES FROM (%s) TO (%s)', p, t, d * 86400, (d + 1) * 86400);
      EXECUTE format('CREATE INDEX IF NOT EXISTS %I ON %I (received_at)', p || '_received', p);
    END LOOP;
  END LOOP;
END \$\$;
INSERT INTO transfer_records (received_at, iactionid, "ieventTime", iparam_1, iparam_3, vparam_1, mirror_host, "ibytesReceived", "idurationMs")
SELECT $now - $span + (i * $span) / $transfers, 10003, $now, CASE WHEN i % 33 = 0 THEN 4 ELSE 1 END,
       CASE WHEN i % 33 = 0 THEN (ARRAY[404, 503, 0])[1 + i % 3] ELSE 206 END,
       'https://mirror-' || (i % 7) || '.example/patches/' || i || '.zip', 'mirror-' || (i % 7) || '.example',
       (16384::bigint << (i % 13)::int), 1 + ((16384::bigint << (i % 13)::int) * 1000 / ((1 + i % 7) * (400000 + (i * 7919) % 1200000)))
FROM generate_series(1::bigint, $transfers) AS i;
INSERT INTO launcher_events (received_at, id, comp_id, event_code, card_id, device_id, seq, session_id, upload_time)
SELECT $now - $span + (i * $span) / $events, 70000,
       (ARRAY['-', 'StartGame', 'StartGame', 'StartGame', '-', '-', 'HomePage'])[1 + i % 7],
       (ARRAY['view', 'click', 'request', 'success', 'view', 'view', 'click'])[1 + i % 7],
       'TESS_LOGIN_WINDOW', md5((i / 7)::text), i % 7, md5('s' || (i / 7)::text), $now
FROM generate_series(1::bigint, $events) AS i;
INSERT INTO action_reports (received_at, iactionid, "ieventTime", iversion)
SELECT $now - $span + (i * $span) / $actions, 56008, $now, (ARRAY['1.0.0.3', '1.0.0.3', '1.0.0.2', '1.0.0.1'])[1 + i % 4]
FROM generate_series(1::bigint, $actions) AS i;
ANALYZE launcher_events; ANALYZE action_reports; ANALYZE transfer_records;
SQL
fill_seconds=$(python3 -c "import time,sys; print(f'{time.time() - float(sys.argv[1]):.0f}')" "$fill_started")
stored=$(sql -c "SELECT (SELECT count(*) FROM bench.launcher_events) + (SELECT count(*) FROM bench.action_reports) + (SELECT count(*) FROM bench.transfer_records)")
log "filled in ${fill_seconds} s: $stored records"

# The queries the dashboard ran over the records themselves before roll-ups.
since=$(( (now / 3600 - DAYS * 24 + 1) * 3600 ))
log "the summary's queries over the records themselves (as before roll-ups)"
before_started=$(date +%s.%N)
sql >/dev/null <<SQL
SET search_path = bench;
SELECT count(*) FROM launcher_events WHERE received_at >= $since;
SELECT count(*) FROM action_reports WHERE received_at >= $since;
SELECT count(*) FROM transfer_records WHERE received_at >= $since;
SELECT (received_at / 3600) * 3600, iparam_1, iparam_3, count(*) FROM transfer_records WHERE received_at >= $since GROUP BY 1, 2, 3;
SELECT mirror_host, count(*), sum(CASE WHEN iparam_1 <> 1 THEN 1 ELSE 0 END) FROM transfer_records WHERE received_at >= $since GROUP BY 1 ORDER BY 2 DESC LIMIT 20;
SELECT mirror_host, count(*), percentile_cont(ARRAY[0.5, 0.9, 0.99]) WITHIN GROUP (ORDER BY CAST("ibytesReceived" AS DOUBLE PRECISION) * 1000 / "idurationMs")
  FROM transfer_records WHERE received_at >= $since AND "ibytesReceived" >= 65536 AND "idurationMs" > 0 GROUP BY 1;
SELECT mirror_host, (received_at / 86400) * 86400, count(*), percentile_cont(ARRAY[0.5, 0.9, 0.99]) WITHIN GROUP (ORDER BY CAST("ibytesReceived" AS DOUBLE PRECISION) * 1000 / "idurationMs")
  FROM transfer_records WHERE received_at >= $since AND "ibytesReceived" >= 65536 AND "idurationMs" > 0 GROUP BY 1, 2;
SELECT iversion, count(*) FROM action_reports WHERE received_at >= $since AND iversion <> '' GROUP BY 1 ORDER BY 2 DESC LIMIT 20;
SELECT count(DISTINCT CASE WHEN comp_id = '-' AND event_code = 'view' THEN session_id END),
       count(DISTINCT CASE WHEN comp_id = 'StartGame' AND event_code = 'click' THEN session_id END),
       count(DISTINCT CASE WHEN comp_id = 'StartGame' AND event_code = 'request' THEN session_id END),
       count(DISTINCT CASE WHEN comp_id = 'StartGame' AND event_code = 'success' THEN session_id END)
  FROM launcher_events WHERE received_at >= $since;
SQL
before_seconds=$(python3 -c "import time,sys; print(f'{time.time() - float(sys.argv[1]):.1f}')" "$before_started")
log "  ${before_seconds} s"

python3 "$ROOT/testenv/test_ca.py" "$WORK/run/ca" --server-cert "$WORK/run/server.pem" "$WORK/run/server.key" >/dev/null
ingest_port=$(free_port) dashboard_port=$(free_port)
log "the service: rolling up the passed hours once"
rollup_started=$(date +%s.%N)
start "$WORK/run/service.log" "$WORK/bin/tessaria-stats" serve --postgres "$dsn" --ingest "127.0.0.1:$ingest_port" \
  --operator "127.0.0.1:$dashboard_port" --tls-cert "$WORK/run/server.pem" --tls-key "$WORK/run/server.key"
wait_port "$dashboard_port"
hours=$(( (now - 120) / 3600 - since / 3600 ))
for i in $(seq 1 3600); do
  done_hours=$(sql -c "SELECT count(*) FROM bench.rollup_hours WHERE hour >= $since")
  [ "$done_hours" -ge "$hours" ] && break
  sleep 0.5
done
rollup_seconds=$(python3 -c "import time,sys; print(f'{time.time() - float(sys.argv[1]):.0f}')" "$rollup_started")
log "  $done_hours hours rolled up in ${rollup_seconds} s"

log "the 30-day summary, five times"
python3 - "https://127.0.0.1:$dashboard_port" bench "$WORK/run/operator-password" "$WORK/run/ca/tls_test_ca.pem" \
  "$((DAYS * 24))" >"$WORK/run/summary.txt" <<'PY'
import http.cookiejar, json, ssl, sys, time, urllib.parse, urllib.request
base, name, password_file, ca, hours = sys.argv[1:]
context = ssl.create_default_context(cafile=ca)
jar = http.cookiejar.CookieJar()
opener = urllib.request.build_opener(urllib.request.HTTPSHandler(context=context), urllib.request.HTTPCookieProcessor(jar))
form = urllib.parse.urlencode({"name": name, "password": open(password_file).read().strip()}).encode()
opener.open(urllib.request.Request(base + "/operator/login", data=form, headers={"Origin": base}), timeout=60).read()
times = []
for _ in range(5):
    started = time.monotonic()
    body = opener.open(base + f"/operator/api/summary?hours={hours}", timeout=120).read()
    times.append(time.monotonic() - started)
s = json.loads(body)
print(json.dumps({"times": times, "totals": s["totals"], "mirrors": len(s["mirrors"] or []), "speeds": len(s["speeds"] or []),
                  "funnel": [f["sessions"] for f in s["funnel"]]}))
PY
python3 - "$RECORDS" "$stored" "$DAYS" "$fill_seconds" "$before_seconds" "$rollup_seconds" "$done_hours" \
  "$(cat "$WORK/run/summary.txt")" "$(nproc)" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY' | tee "$WORK/results.txt"
import json, statistics, sys
records, stored, days, fill, before, rollup, hours, summary, cores, loadavg = sys.argv[1:]
s = json.loads(summary)
times = sorted(s["times"])
print(f"30-day dashboard summary over {int(stored):,} records ({days} days, PostgreSQL, {cores} cores, load average at the end {loadavg})")
print(f"  filling the database: {fill} s")
print(f"  the summary's queries over the records themselves (before roll-ups): {before} s")
print(f"  rolling up {hours} passed hours once (the service, in the background): {rollup} s")
print(f"  30-day summary with roll-ups: median {statistics.median(times):.3f} s, slowest {times[-1]:.3f} s"
      f" ({', '.join(f'{t:.3f}' for t in s['times'])})")
print(f"  totals {s['totals']}; {s['mirrors']} mirrors, {s['speeds']} speed rows; funnel {s['funnel']}")
PY
