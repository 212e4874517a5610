#!/usr/bin/env bash
# The bandwidth limit (DOWNLOAD_LIMIT_KIB) of the update's downloads: one
# 64 MiB patch alone, and two resource files at once sharing the one budget,
# downloaded by the update's downloader (bench_limit.exe, CDownReal) from nginx
# on 127.0.0.1 under Wine. Prints the rates against the limit (target: within
# 10 %), and the same download without a limit for comparison; exits 1 when a
# limited rate is outside the target.
#
#   bash bench/run-limit-bench.sh [build-dir]     (default: <repo>/build)
#
# TESSARIA_LIMIT_KIB (default 2048) sets the limit.
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[bench] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
LIMIT_KIB=${TESSARIA_LIMIT_KIB:-2048}
PATCH_BYTES=$((64 << 20))
RESOURCE_BYTES=$((24 << 20))

if [ ! -f "$BUILD/win/build.ninja" ]; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake --build "$BUILD/win" --target bench_limit
BIN=$BUILD/win/bench

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaria-limit-bench.XXXXXX")
STATE=$WORK/harness
PREFIX=$BUILD/bench-wineprefix
# shellcheck source=bench_servers.sh
source "$ROOT/bench/bench_servers.sh"
# shellcheck source=bench_timing.sh
source "$ROOT/bench/bench_timing.sh"
cleanup() {
  stop_bench_servers
  rm -rf "$WORK"
}
trap cleanup EXIT

WWW=$WORK/www
mkdir -p "$WWW" "$WORK/game"
head -c "$PATCH_BYTES" /dev/urandom >"$WWW/patch.bin"
head -c "$RESOURCE_BYTES" /dev/urandom >"$WWW/resource-a.bin"
head -c "$RESOURCE_BYTES" /dev/urandom >"$WWW/resource-b.bin"
PORT=$(free_port)
start_server nginx "$PORT" bash "$ROOT/testenv/nginx-serve.sh" "$PORT" "$WWW" "$WORK/nginx"
URL=http://127.0.0.1:$PORT
start_bench_harness
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8

# run <label> <urls...>: bench_limit in the game folder; prints its output lines.
run() {
  local label=$1; shift
  timed "$WORK/$label.log" "$WORK/game" "$BIN/bench_limit.exe" "$(winpath "$WORK/game")" "$@" >/dev/null
  tr -d '\r' <"$WORK/$label.log"
}
value() { sed -n "s/^$1=//p"; }
kib_per_s() { python3 -c "import sys; print('%.0f' % (int(sys.argv[1]) / 1024 / (float(sys.argv[2]) / 1000)))" "$1" "$2"; }
# within <rate> <limit>: the rate as a share of the limit; fails outside 10 %.
within() { python3 -c "import sys; r = float(sys.argv[1]) / float(sys.argv[2]); ok = abs(r - 1) <= 0.10; print('%.3f of the limit, %s' % (r, 'within 10 %' if ok else 'OUTSIDE 10 %')); sys.exit(0 if ok else 1)" "$1" "$2"; }
outside=0

ini "$WORK/game/gameconfig.ini" "DOWNLOAD_LIMIT_KIB=0"
out=$(run unlimited "$URL/patch.bin")
ms=$(value download_0_ms <<<"$out")
log "no limit: 64 MiB in $ms ms"
echo "no limit: 64 MiB patch at $(kib_per_s "$PATCH_BYTES" "$ms") KiB/s"

ini "$WORK/game/gameconfig.ini" "DOWNLOAD_LIMIT_KIB=$LIMIT_KIB"
out=$(run single "$URL/patch.bin")
ms=$(value download_0_ms <<<"$out")
rate=$(kib_per_s "$PATCH_BYTES" "$ms")
verdict=$(within "$rate" "$LIMIT_KIB") || outside=1
echo "limit $LIMIT_KIB KiB/s: 64 MiB patch in $ms ms = $rate KiB/s, $verdict"

out=$(run pair "$URL/resource-a.bin" "$URL/resource-b.bin")
ms=$(value elapsed_ms <<<"$out")
a=$(value download_0_ms <<<"$out") b=$(value download_1_ms <<<"$out")
rate=$(kib_per_s $((2 * RESOURCE_BYTES)) "$ms")
verdict=$(within "$rate" "$LIMIT_KIB") || outside=1
echo "limit $LIMIT_KIB KiB/s: two $((RESOURCE_BYTES >> 20)) MiB resource files at once in $ms ms together = $rate KiB/s, $verdict; each file at $(kib_per_s "$RESOURCE_BYTES" "$a") and $(kib_per_s "$RESOURCE_BYTES" "$b") KiB/s"
if [ "$outside" != 0 ]; then
  log "a limited rate is outside 10 % of the limit"
  exit 1
fi
