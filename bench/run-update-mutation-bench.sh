#!/usr/bin/env bash
# Whole updates against mutated releases: the real engine (start.tsa in the
# headless host tools/engine-host, under Wine with the GBK code page) updates
# an installed game from a release of the sample game (our release builder:
# a zip step, a 7z step, the checksum list) served by nginx on 127.0.0.1, in
# which one file has been mutated byte by byte (bench/mutate_file, the edits
# of the in-process runs). Kinds, in turn:
#
#   script-text    the text of "serverver.dat", enciphered again and zipped
#   script-cipher  the enciphered "serverver.dat", zipped
#   server-archive the server version archive "serverBQ.zip" itself
#   zip-patch      the zip step, its new CRC-32 listed in "serverver.dat" (so
#   7z-patch       the 7z step, the engine takes it as genuine and extracts it)
#   checksum-list  "md5filesdata.dat"
#
# Each run gets a fresh copy of the installed game (1.0.0.1) and a sentinel
# folder beside it holding files a hostile server would aim at; the host runs
# with --time-limit (default 8000 ms) inside `timeout` (its limit + 60 s).
# Outcomes: "started" (the engine started the game; "exact" when the game
# folder is then the release's 1.0.0.3 to the byte), "working" (the host's own
# time limit passed with the engine still retrying or waiting: a refused
# file is fetched again without limit, a version script without its patch
# list leaves no checksum list to scan), "quit" (the engine asked the host to
# quit). Findings: "HANG" (the host did not end by itself and was killed),
# "CRASH" (any other exit code), "OUTSIDE" (the sentinel folder or the case
# folder changed). The exit code is 1 when there is a finding.
#
#   bash bench/run-update-mutation-bench.sh [build-dir] [runs, default 200] [seed, default 1]
#
# Each run's host output, Launch.log and mutated file are kept under
# $TESSARIA_BENCH_KEEP (when set) for the runs with a finding.
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[update-mutation] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
RUNS=${2:-200}
SEED=${3:-1}
LIMIT_MS=${TESSARIA_MUTATION_HOST_LIMIT_MS:-8000}
KINDS=(script-text script-cipher server-archive zip-patch 7z-patch checksum-list)

if [ ! -f "$BUILD/win/build.ninja" ] || [ ! -f "$BUILD/native/build.ninja" ]; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake --build "$BUILD/win" --target engine-host voxapc >/dev/null
cmake --build "$BUILD/native" --target release-builder resscript-tool mutate_file >/dev/null
HOST=$BUILD/win/tools/engine-host/engine-host.exe
STANDIN=$BUILD/win/testenv/game-standin/voxapc.exe
BUILDER=$BUILD/native/tools/release-builder/release-builder
RESSCRIPT=$BUILD/native/tools/resscript-tool/resscript-tool
MUTATE=$BUILD/native/bench/mutate_file
for f in "$HOST" "$BUILD/win/tools/engine-host/start.tsa" "$STANDIN" "$BUILDER" "$RESSCRIPT" "$MUTATE"; do
  [ -f "$f" ] || { log "missing $f"; exit 1; }
done

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaria-update-mutation.XXXXXX")
STATE=$WORK/harness
PREFIX=$BUILD/bench-wineprefix
# shellcheck source=bench_servers.sh
source "$ROOT/bench/bench_servers.sh"
cleanup() {
  stop_bench_servers
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- the release and the installed game ---------------------------------------
log "writing the sample game and its release"
python3 "$ROOT/tools/release-builder/sample_game.py" "$WORK/games" "$STANDIN" --resource-kib 16 >/dev/null
RELEASE=$WORK/release
"$BUILDER" --out "$RELEASE" --game 1.0.0.1 "$WORK/games/1.0.0.1" --game 1.0.0.2 "$WORK/games/1.0.0.2" \
  --game 1.0.0.3 "$WORK/games/1.0.0.3" --archive 1.0.0.3 7z >/dev/null
ZIP_PATCH=tessaria-1.0.0.1-to-1.0.0.2-patch.zip
SEVEN_PATCH=tessaria-1.0.0.2-to-1.0.0.3-patch.7z
python3 -m zipfile -e "$RELEASE/serverBQ.zip" "$WORK/script"
SCRIPT=$WORK/script/serverver.dat
"$RESSCRIPT" decipher "$SCRIPT" "$WORK/script/serverver.txt" >/dev/null

INSTALLED=$WORK/installed
python3 -m zipfile -e "$RELEASE/tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip" "$INSTALLED"
ini "$INSTALLED/configbase.ini" "CurVer=1.0.0.1" "FIRST_PATCH_BQ=" "SERVERVER_FILENAME_URL_BQ=serverBQ.zip"
cp "$INSTALLED/configbase.ini" "$INSTALLED/gameconfig.ini"

# serve_with_script <served folder> <enciphered script>: the server version archive holding it.
serve_with_script() {
  local dir=$WORK/zip-script
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$2" "$dir/serverver.dat"
  rm -f "$1/serverBQ.zip"
  (cd "$dir" && python3 -m zipfile -c "$1/serverBQ.zip" serverver.dat)
}
# serve_patch <served folder> <patch name> <seed>: the mutated patch, its CRC-32 listed.
serve_patch() {
  local served=$1 name=$2 seed=$3
  rm -f "$served/$name"
  "$MUTATE" "$RELEASE/$name" "$served/$name" "$seed"
  python3 - "$WORK/script/serverver.txt" "$RELEASE/$name" "$served/$name" "$WORK/listed.txt" <<'EOF'
import sys, zlib
script, original, mutated, out = sys.argv[1:]
crc = lambda path: zlib.crc32(open(path, "rb").read()) & 0xFFFFFFFF
text = open(script, "rb").read()
old = b"CRC32 = %d" % crc(original)
if text.count(old) != 1:
    sys.exit("the version script lists CRC32 %d not once" % crc(original))
open(out, "wb").write(text.replace(old, b"CRC32 = %d" % crc(mutated)))
EOF
  "$RESSCRIPT" encipher "$WORK/listed.txt" "$WORK/listed.dat" >/dev/null
  serve_with_script "$served" "$WORK/listed.dat"
}

# --- servers and Wine ----------------------------------------------------------
WWW=$WORK/www
mkdir -p "$WWW"
PORT=$(free_port)
start_server nginx "$PORT" bash "$ROOT/testenv/nginx-serve.sh" "$PORT" "$WWW" "$WORK/nginx"
start_bench_harness
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8
export TESSARIA_VOXAPC_LIFETIME_MS=300

# --- the runs --------------------------------------------------------------------
CASE=$WORK/case
GAME=$CASE/game
# Everything below the case folder but the game folder, with the files' digests.
outside_state() {
  (cd "$CASE" && find . -path ./game -prune -o -print | sort | while read -r p; do
    if [ -f "$p" ]; then echo "$p $(sha1sum <"$p" | cut -c1-40)"; else echo "$p"; fi
  done)
}
declare -A tally
findings=0
for run in $(seq 1 "$RUNS"); do
  kind=${KINDS[$(((run - 1) % ${#KINDS[@]}))]}
  seed=$((SEED * 100000 + run))
  served=$WWW/r$run
  mkdir -p "$served"
  for f in "$RELEASE"/*; do ln -s "$f" "$served/$(basename "$f")"; done
  case $kind in
    script-text)
      "$MUTATE" --script-text "$SCRIPT" "$WORK/mutated.dat" "$seed"
      serve_with_script "$served" "$WORK/mutated.dat" ;;
    script-cipher)
      "$MUTATE" "$SCRIPT" "$WORK/mutated.dat" "$seed"
      serve_with_script "$served" "$WORK/mutated.dat" ;;
    server-archive)
      rm -f "$served/serverBQ.zip"
      "$MUTATE" "$RELEASE/serverBQ.zip" "$served/serverBQ.zip" "$seed" ;;
    zip-patch) serve_patch "$served" "$ZIP_PATCH" "$seed" ;;
    7z-patch) serve_patch "$served" "$SEVEN_PATCH" "$seed" ;;
    checksum-list)
      rm -f "$served/md5filesdata.dat"
      "$MUTATE" "$RELEASE/md5filesdata.dat" "$served/md5filesdata.dat" "$seed" ;;
  esac

  # The game stand-in of the previous run may still be closing in its folder.
  for _ in $(seq 1 100); do rm -rf "$CASE" 2>/dev/null && break; sleep 0.1; done
  [ ! -e "$CASE" ] || { log "cannot remove $CASE"; exit 1; }
  mkdir -p "$CASE/sentinel/maindata" "$CASE/sentinel/update"
  cp -a "$INSTALLED" "$GAME"
  for f in outside.txt voxapc.exe voxa.cfg md5filesdata.dat maindata/outside.dat update/outside.zip; do
    echo "sentinel $f" >"$CASE/sentinel/$f"
  done
  ini "$GAME/configload.ini" "SERVERVER_FILENAME_URL=http://127.0.0.1:$PORT/r$run/" \
    "SERVERVER_FILENAME_URL2=http://127.0.0.1:$PORT/r$run/"
  before=$(outside_state)

  rc=0
  (cd "$GAME" && timeout -k 5 $((LIMIT_MS / 1000 + 60)) wine "$HOST" --data "baseinfo=bXV0YXRpb24*" \
    --time-limit "$LIMIT_MS" >"$WORK/host.out" 2>"$WORK/host.err") || rc=$?
  case $rc in
    0)
      if python3 "$ROOT/bench/check_game_folder.py" "$GAME" "$WORK/games/1.0.0.3" "$RELEASE/md5filesdata.dat" \
        1.0.0.3 >/dev/null 2>&1; then outcome=started-exact; else outcome=started; fi ;;
    2) outcome=working ;;
    3) outcome=quit ;;
    124 | 137) outcome=HANG ;;
    *) outcome=CRASH ;;
  esac
  [ "$(outside_state)" = "$before" ] || outcome="$outcome+OUTSIDE"
  last=$(tr -d '\r' <"$WORK/host.out" | grep '^text' | tail -n1 || true)
  echo "$run $kind $outcome (exit $rc) ${last:-no text}"
  tally[$kind.$outcome]=$((${tally[$kind.$outcome]:-0} + 1))
  case $outcome in
    *HANG* | *CRASH* | *OUTSIDE*)
      findings=$((findings + 1))
      if [ -n "${TESSARIA_BENCH_KEEP:-}" ]; then
        mkdir -p "$TESSARIA_BENCH_KEEP/r$run"
        cp "$WORK/host.out" "$WORK/host.err" "$TESSARIA_BENCH_KEEP/r$run/"
        cp "$GAME/Launch.log" "$TESSARIA_BENCH_KEEP/r$run/" 2>/dev/null || true
        cp -L "$served"/* "$TESSARIA_BENCH_KEEP/r$run/" 2>/dev/null || true
      fi ;;
  esac
  rm -rf "$served"
done

echo
echo "Summary ($RUNS runs, seed $SEED, host limit $LIMIT_MS ms, $(date -u '+%Y-%m-%d %H:%M UTC')):"
for kind in "${KINDS[@]}"; do
  line="$kind:"
  for key in "${!tally[@]}"; do
    [ "${key%%.*}" = "$kind" ] && line+=" ${key#*.} ${tally[$key]}"
  done
  echo "$line"
done
echo "findings (hang, crash, written outside the game folder): $findings"
[ "$findings" -eq 0 ]
