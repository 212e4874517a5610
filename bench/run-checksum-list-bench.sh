#!/usr/bin/env bash
# The checksum list of a game of 50 000 files read and compared by the engine
# (bench_checksum_list, under Wine as the engine runs): the download's check
# that the list is one, and the resource update's scan comparing every record
# with the previous list (equal, so no game file is read). Target: both
# together under 1 s.
#
#   bash bench/run-checksum-list-bench.sh [build-dir]     (default: <repo>/build)
#
# TESSARIA_BENCH_RECORDS (default 50000) and TESSARIA_BENCH_REPEAT (default 3)
# change the list's size and the runs; the best run counts. The data (a few
# MiB) lives in a temporary folder under TMPDIR, removed at the end.
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[bench] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
RECORDS=${TESSARIA_BENCH_RECORDS:-50000}
REPEAT=${TESSARIA_BENCH_REPEAT:-3}

if [ ! -f "$BUILD/win/build.ninja" ]; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake --build "$BUILD/win" --target bench_checksum_list

# shellcheck source=bench_wine_harness.sh
source "$ROOT/bench/bench_wine_harness.sh" checksum-list

log "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
wine "$BUILD/win/bench/bench_checksum_list.exe" "$RECORDS" "Z:${WORK//\//\\}\\case" "$REPEAT" | tr -d '\r'
log "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
