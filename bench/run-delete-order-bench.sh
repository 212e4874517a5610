#!/usr/bin/env bash
# What a deletion costs under Wine in a folder of a real-size game's resource
# files, by the order and the way the files go (bench_delete_order): before
# each run the folder is filled anew on the host with small files named by
# MD5 keys, as the resource folder "maindata/" is. Prints one line per way
# and round.
#
#   bash bench/run-delete-order-bench.sh [build-dir]     (default: <repo>/build)
#
# TESSARIA_BENCH_FILES (default 40000) sets the folder's size,
# TESSARIA_BENCH_ROUNDS (default 2) how often every way runs, and
# TESSARIA_BENCH_WAYS the ways (default every one but "othercase", whose cost
# grows with the square of the folder's size: name it with a smaller folder).
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[bench] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
FILES=${TESSARIA_BENCH_FILES:-40000}
ROUNDS=${TESSARIA_BENCH_ROUNDS:-2}
read -r -a WAYS <<<"${TESSARIA_BENCH_WAYS:-listing reverse sorted newest renamed during resolved}"

if [ ! -f "$BUILD/win/build.ninja" ]; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake --build "$BUILD/win" --target bench_delete_order

# shellcheck source=bench_wine_harness.sh
source "$ROOT/bench/bench_wine_harness.sh" delete-order

fill() {
  rm -rf "$WORK/maindata" "$WORK/maindata-aside"
  python3 - "$WORK/maindata" "$FILES" <<'PY'
import hashlib, os, sys
folder, files = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
for i in range(files):
    key = hashlib.md5(f"data/bench/{i}.res".encode()).hexdigest()
    with open(os.path.join(folder, key), "wb") as f:
        f.write(key.encode())
PY
}

log "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for round in $(seq 1 "$ROUNDS"); do
  for way in "${WAYS[@]}"; do
    fill
    wine "$BUILD/win/bench/bench_delete_order.exe" "Z:${WORK//\//\\}\\maindata" "$way" | tr -d '\r'
  done
  log "load average after round $round: $(cut -d' ' -f1-3 /proc/loadavg)"
done
