#!/usr/bin/env bash
# Transfer and archive benchmarks: our code against the reference tools built
# from the same dependency sources (scripts/build-deps.sh puts curl.exe,
# miniunz.exe and 7zdec.exe into the prefix's bin/), side by side in one run,
# under the same Wine prefix, with the files served by nginx on 127.0.0.1.
#
#   bash bench/run-transfer-bench.sh [build-dir]     (default: <repo>/build)
#
# Every figure is the best of TESSARIA_BENCH_REPEAT runs (default 2), our
# program and the reference tool taking turns. Times are wall-clock times of
# the whole Windows process, measured the same way for both. The data (about
# 4 GiB at the peak) lives in a temporary folder under TMPDIR, removed at the end.
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[bench] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
REPEAT=${TESSARIA_BENCH_REPEAT:-2}
DOWNLOAD_BYTES=$((512 << 20))
VERIFY_BYTES=$((2048 << 20))
ARCHIVE_FILES=2000
ARCHIVE_BYTES=$((500 << 20))

DEPS=$(bash "$ROOT/scripts/build-deps.sh" | tail -n1)
for tool in curl.exe miniunz.exe 7zdec.exe; do
  [ -f "$DEPS/bin/$tool" ] || { log "missing $DEPS/bin/$tool (scripts/build-deps.sh builds it)"; exit 1; }
done
if [ ! -f "$BUILD/win/build.ninja" ]; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake "$BUILD/win" -DTESSARIA_DEPS="$DEPS" >/dev/null
cmake --build "$BUILD/win" --target bench_download bench_verify bench_unzip bench_un7z
BIN=$BUILD/win/bench

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaria-bench.XXXXXX")
STATE=$WORK/harness
PREFIX=$BUILD/bench-wineprefix
NGINX_PID=
cleanup() {
  if [ -n "$NGINX_PID" ]; then kill "$NGINX_PID" 2>/dev/null || true; wait "$NGINX_PID" 2>/dev/null || true; fi
  bash "$ROOT/scripts/harness.sh" stop "$STATE" "$PREFIX" || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# --- the server and Wine -----------------------------------------------------
PORT=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
WWW=$WORK/www
mkdir -p "$WWW"
bash "$ROOT/testenv/nginx-serve.sh" "$PORT" "$WWW" "$WORK/nginx" >"$WORK/nginx.out" 2>&1 &
NGINX_PID=$!
for _ in $(seq 1 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null && break
  sleep 0.1
done
(exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null || { log "nginx did not start"; cat "$WORK/nginx.out" >&2; exit 1; }
URL=http://127.0.0.1:$PORT

eval "$(bash "$ROOT/scripts/harness.sh" start "$STATE" "$PREFIX")"
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8

# shellcheck source=bench_timing.sh
source "$ROOT/bench/bench_timing.sh"
same_file() { cmp -s "$1" "$2" || { log "$2 differs from $1"; return 1; }; }

RESULTS=$WORK/results.txt
: >"$RESULTS"
result() { printf '%s\n' "$*" | tee -a "$RESULTS"; }

# --- download: Downloader against curl.exe ------------------------------------
log "download: making a $((DOWNLOAD_BYTES >> 20)) MiB file"
head -c "$DOWNLOAD_BYTES" /dev/urandom >"$WWW/download.bin"
mkdir -p "$WORK/dl"
ours=() theirs=()
for i in $(seq 1 "$REPEAT"); do
  ours+=("$(timed "$WORK/dl.log" "$WORK/dl" "$BIN/bench_download.exe" "$URL/download.bin" "$(winpath "$WORK/dl/ours.bin")")")
  same_file "$WWW/download.bin" "$WORK/dl/ours.bin"; rm -f "$WORK/dl/ours.bin"
  theirs+=("$(timed "$WORK/dl.log" "$WORK/dl" "$DEPS/bin/curl.exe" -s -S -f -o "$(winpath "$WORK/dl/curl.bin")" "$URL/download.bin")")
  same_file "$WWW/download.bin" "$WORK/dl/curl.bin"; rm -f "$WORK/dl/curl.bin"
  log "download run $i: Downloader ${ours[-1]} ms, curl.exe ${theirs[-1]} ms"
done
rm -f "$WWW/download.bin"
best_ours=$(min "${ours[@]}") best_theirs=$(min "${theirs[@]}")
result "download 512 MiB: Downloader $(mib_per_s "$DOWNLOAD_BYTES" "$best_ours") MiB/s, curl.exe $(mib_per_s "$DOWNLOAD_BYTES" "$best_theirs") MiB/s, ratio $(ratio "$best_theirs" "$best_ours") (target >= 0.95); runs ms: ours ${ours[*]} / curl ${theirs[*]}"

# --- verification: CDownManager's whole task on a 2 GiB file ------------------
log "verification: making a $((VERIFY_BYTES >> 30)) GiB file and its checksums"
head -c "$VERIFY_BYTES" /dev/urandom >"$WWW/verify.bin"
crc=$(python3 -c '
import sys, zlib
crc = 0
with open(sys.argv[1], "rb") as f:
    for block in iter(lambda: f.read(1 << 20), b""):
        crc = zlib.crc32(block, crc)
print("%08x" % crc)' "$WWW/verify.bin")
md5=$(md5sum "$WWW/verify.bin" | cut -d' ' -f1)
mkdir -p "$WORK/verify"
peaks=() times=()
for i in $(seq 1 "$REPEAT"); do
  times+=("$(timed "$WORK/verify.log" "$WORK/verify" "$BIN/bench_verify.exe" "$URL/verify.bin" "$(winpath "$WORK/verify/verify.bin")" "$crc" "$md5")")
  peaks+=("$(tr -d '\r' <"$WORK/verify.log" | sed -n 's/^peak_working_set=//p')")
  [ -f "$WORK/verify/verify.bin" ] && [ ! -e "$WORK/verify/verify.bin.tmp" ] || { log "the verified file was not moved into place"; exit 1; }
  rm -f "$WORK/verify/verify.bin"
  log "verification run $i: ${times[-1]} ms, peak working set ${peaks[-1]} bytes"
done
rm -f "$WWW/verify.bin"
best_peak=$(min "${peaks[@]}")
result "download + CRC-32 + MD5 verification of 2 GiB (CDownManager): peak working set $((best_peak >> 20)) MiB ($best_peak bytes, target < 64 MiB); runs: peaks ${peaks[*]} bytes, times ${times[*]} ms"

# --- archives: CZipFile against miniunz, C7ZipFile against the 7z sample ------
log "archives: making $ARCHIVE_FILES files, $((ARCHIVE_BYTES >> 20)) MiB, and packing them"
# Fast compression levels (-mx=1) keep the packing short; extraction speed
# hardly depends on them. Solid blocks of 64 MiB, so that a block fits a
# 32-bit process whole: the 7z sample decodes each block into one buffer
# (C7ZipFile streams a block into the entry files, whatever its size).
python3 "$ROOT/bench/make_bench_tree.py" "$WORK/tree" "$ARCHIVE_FILES" "$ARCHIVE_BYTES"
expected=$(tree_shape "$WORK/tree")
(cd "$WORK/tree" && 7zz a -bd -tzip -mx=1 "$WORK/bench.zip" . >/dev/null)
(cd "$WORK/tree" && 7zz a -bd -t7z -mx=1 -ms=64m "$WORK/bench.7z" . >/dev/null)
rm -rf "$WORK/tree"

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

ours=() theirs=()
for i in $(seq 1 "$REPEAT"); do
  ours+=("$(extract CZipFile "$WORK/unzip.log" "$BIN/bench_unzip.exe" "$(winpath "$WORK/bench.zip")" "$(winpath "$WORK/x")")")
  theirs+=("$(extract miniunz "$WORK/unzip.log" "$DEPS/bin/miniunz.exe" -x -o "$(winpath "$WORK/bench.zip")" -d "$(winpath "$WORK/x")")")
  log "zip run $i: CZipFile ${ours[-1]} ms, miniunz ${theirs[-1]} ms"
done
best_ours=$(min "${ours[@]}") best_theirs=$(min "${theirs[@]}")
result "zip extraction ($expected, archive $(stat -c %s "$WORK/bench.zip") bytes): CZipFile $best_ours ms, miniunz $best_theirs ms, ratio $(ratio "$best_theirs" "$best_ours") (target >= 0.90); runs ms: ours ${ours[*]} / miniunz ${theirs[*]}"

ours=() theirs=()
for i in $(seq 1 "$REPEAT"); do
  ours+=("$(extract C7ZipFile "$WORK/un7z.log" "$BIN/bench_un7z.exe" "$(winpath "$WORK/bench.7z")" "$(winpath "$WORK/x")")")
  theirs+=("$(extract 7zdec "$WORK/un7z.log" "$DEPS/bin/7zdec.exe" x "$(winpath "$WORK/bench.7z")")")
  log "7z run $i: C7ZipFile ${ours[-1]} ms, 7zdec ${theirs[-1]} ms"
done
best_ours=$(min "${ours[@]}") best_theirs=$(min "${theirs[@]}")
result "7z extraction ($expected, archive $(stat -c %s "$WORK/bench.7z") bytes): C7ZipFile $best_ours ms, 7zdec $best_theirs ms, ratio $(ratio "$best_theirs" "$best_ours") (target >= 0.90); runs ms: ours ${ours[*]} / 7zdec ${theirs[*]}"

echo
echo "Results (best of $REPEAT; ratio = reference time / our time):"
cat "$RESULTS"
