#!/usr/bin/env bash
# 7z extraction benchmarks of C7ZipFile (bench_un7z):
#  - one solid block that unpacks to 1.5 GiB, packed by 7-Zip as LZMA2 and as
#    LZMA behind the x86 filter (what 7-Zip makes for programs): it must
#    extract with a peak working set under 128 MiB (GetProcessMemoryInfo's
#    PeakWorkingSetSize, printed by the program itself);
#  - an archive of several solid blocks (500 MiB in 16 MiB blocks with a
#    16 MiB dictionary, as the release builder writes), against the LZMA
#    SDK's 7z sample (7zdec.exe, built from the same sources by
#    scripts/build-deps.sh), side by side in one run: target 1.6 times the
#    sample's speed on two cores, and the peak working set under 128 MiB.
#
#   bash bench/run-un7z-bench.sh [build-dir]     (default: <repo>/build)
#
# Speed figures are the best of TESSARIA_BENCH_REPEAT runs (default 2), the
# two programs taking turns; the big block runs once per coder chain. The data
# (about 5 GiB at the peak) lives in a temporary folder under TMPDIR, removed
# at the end.
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[bench] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
REPEAT=${TESSARIA_BENCH_REPEAT:-2}
BIG_FILES=1536
BIG_BYTES=$((1536 << 20))
ARCHIVE_FILES=2000
ARCHIVE_BYTES=$((500 << 20))
PEAK_LIMIT=$((128 << 20))

DEPS=$(bash "$ROOT/scripts/build-deps.sh" | tail -n1)
[ -f "$DEPS/bin/7zdec.exe" ] || { log "missing $DEPS/bin/7zdec.exe (scripts/build-deps.sh builds it)"; exit 1; }
if [ ! -f "$BUILD/win/build.ninja" ]; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake "$BUILD/win" -DTESSARIA_DEPS="$DEPS" >/dev/null
cmake --build "$BUILD/win" --target bench_un7z
BIN=$BUILD/win/bench

# shellcheck source=bench_wine_harness.sh
source "$ROOT/bench/bench_wine_harness.sh" un7z

# shellcheck source=bench_timing.sh
source "$ROOT/bench/bench_timing.sh"

RESULTS=$WORK/results.txt
: >"$RESULTS"
result() { printf '%s\n' "$*" | tee -a "$RESULTS"; }

# extract <label> <log> <program> <args...>: into a fresh folder; checks the shape.
extract() {
  local label=$1 out=$2; shift 2
  rm -rf "$WORK/x"; mkdir -p "$WORK/x"
  local ms; ms=$(timed "$out" "$WORK/x" "$@") || return 1
  local got; got=$(tree_shape "$WORK/x")
  [ "$got" = "$expected" ] || { log "$label extracted $got, expected $expected"; return 1; }
  rm -rf "$WORK/x"
  echo "$ms"
}

# --- one 1.5 GiB solid block: peak working set -------------------------------
log "big block: making $BIG_FILES files, $((BIG_BYTES >> 20)) MiB"
python3 "$ROOT/bench/make_bench_tree.py" "$WORK/tree" "$BIG_FILES" "$BIG_BYTES"
expected=$(tree_shape "$WORK/tree")
# -ms=on with no size limit: one solid block; fast levels keep the packing short.
declare -A CHAINS=([lzma2]="-m0=LZMA2:d=16m -mx=1" [bcj-lzma]="-m0=BCJ -m1=LZMA:d=16m -mx=1")
for chain in lzma2 bcj-lzma; do
  log "big block: packing with $chain"
  # shellcheck disable=SC2086
  (cd "$WORK/tree" && 7zz a -bd -t7z -ms=on ${CHAINS[$chain]} "$WORK/big.7z" . >/dev/null)
  blocks=$(7zz l -slt "$WORK/big.7z" | sed -n 's/^Blocks = //p')
  [ "$blocks" = 1 ] || { log "big.7z has $blocks blocks, expected 1"; exit 1; }
  ms=$(extract C7ZipFile "$WORK/big.log" "$BIN/bench_un7z.exe" "$(winpath "$WORK/big.7z")" "$(winpath "$WORK/x")")
  peak=$(tr -d '\r' <"$WORK/big.log" | sed -n 's/^peak_working_set=//p')
  met=no; [ "$peak" -lt "$PEAK_LIMIT" ] && met=yes
  result "one solid block, $chain ($expected, archive $(stat -c %s "$WORK/big.7z") bytes): C7ZipFile peak working set $((peak >> 20)) MiB ($peak bytes, target < 128 MiB: $met), $ms ms"
  rm -f "$WORK/big.7z"
done
rm -rf "$WORK/tree"

# --- several solid blocks: C7ZipFile against the 7z sample -------------------
log "blocks: making $ARCHIVE_FILES files, $((ARCHIVE_BYTES >> 20)) MiB, and packing them in 16 MiB blocks"
python3 "$ROOT/bench/make_bench_tree.py" "$WORK/tree" "$ARCHIVE_FILES" "$ARCHIVE_BYTES"
expected=$(tree_shape "$WORK/tree")
(cd "$WORK/tree" && 7zz a -bd -t7z -mx=1 -md=16m -ms=16m "$WORK/bench.7z" . >/dev/null)
rm -rf "$WORK/tree"
ours=() theirs=() peaks=()
for i in $(seq 1 "$REPEAT"); do
  ours+=("$(extract C7ZipFile "$WORK/un7z.log" "$BIN/bench_un7z.exe" "$(winpath "$WORK/bench.7z")" "$(winpath "$WORK/x")")")
  peaks+=("$(tr -d '\r' <"$WORK/un7z.log" | sed -n 's/^peak_working_set=//p')")
  theirs+=("$(extract 7zdec "$WORK/7zdec.log" "$DEPS/bin/7zdec.exe" x "$(winpath "$WORK/bench.7z")")")
  log "7z run $i: C7ZipFile ${ours[-1]} ms, 7zdec ${theirs[-1]} ms"
done
best_ours=$(min "${ours[@]}") best_theirs=$(min "${theirs[@]}")
peak=$(printf '%s\n' "${peaks[@]}" | sort -n | tail -n1)
met=no; [ "$peak" -lt "$PEAK_LIMIT" ] && met=yes
result "several solid blocks ($expected, archive $(stat -c %s "$WORK/bench.7z") bytes, $(7zz l -slt "$WORK/bench.7z" | sed -n 's/^Blocks = //p') blocks): C7ZipFile $best_ours ms, 7zdec $best_theirs ms, ratio $(ratio "$best_theirs" "$best_ours") (target >= 1.60); runs ms: ours ${ours[*]} / 7zdec ${theirs[*]}; C7ZipFile peak working sets ${peaks[*]} bytes (target < 128 MiB: $met)"

echo
echo "Results (ratio = reference time / our time):"
cat "$RESULTS"
