#!/usr/bin/env bash
# What a new file name costs in a folder as it fills up, under Wine as the
# engine runs (bench_new_names): the first installation of a game writes every
# resource file as a new name in one folder ("maindata/"), tens of thousands
# of them in a real-size game, and a repair writes each fetched file as one.
# Prints the time per 1000 new names for every 5000 files.
#
#   bash bench/run-new-names-bench.sh [build-dir]     (default: <repo>/build)
#
# TESSARIA_BENCH_FILES (default 50000) sets the folder's final size. The
# folder lives in a temporary folder under TMPDIR, removed at the end.
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[bench] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
FILES=${TESSARIA_BENCH_FILES:-50000}

if [ ! -f "$BUILD/win/build.ninja" ]; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake --build "$BUILD/win" --target bench_new_names

# shellcheck source=bench_wine_harness.sh
source "$ROOT/bench/bench_wine_harness.sh" new-names

log "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
wine "$BUILD/win/bench/bench_new_names.exe" "Z:${WORK//\//\\}\\maindata" "$FILES" | tr -d '\r'
log "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
