#!/usr/bin/env bash
# Benchmark of the whole update flow: the real engine (start.tsa in the
# headless host tools/engine-host, under Wine with the GBK code page) updating
# a synthetic game served by nginx on 127.0.0.1, phase by phase, with the
# download and single-file fetch compared to curl.exe (built from the same
# sources by scripts/build-deps.sh) under the same Wine, from the same nginx.
#
#   bash bench/run-flow-bench.sh [build-dir]     (default: <repo>/build)
#
# The game (bench/make_flow_game.py): about 2900 files and 310 MiB in three
# versions, 1.0.0.1 to 1.0.0.3, each step touching a third of the files
# (changed, added, removed). The native release builder writes the release:
# the base patch, a zip patch to 1.0.0.2 and a 7z patch to 1.0.0.3, the
# checksum list and "maindata/".
#
# Run 1, update: 1.0.0.1 installed as an installer would (the base patch
# extracted, CurVer, the configuration files) is updated by the engine to
# 1.0.0.3: server check, download of both patches and the checksum list,
# extraction, scan. The patches bring CurVer to the server's version, so the
# scan only checks the top-folder files and nothing is fetched.
#
# Run 2, repair: 1000 small resource files of the updated game are damaged and
# "md5filesdatacmp.dat" is missing (as after a reinstall from an installer
# that lacks it); the server then publishes 1.0.0.4 as a hotfix without a
# patch archive (the same files, CurVer raised in the version script with
# resscript-tool, served under /hotfix/). Only this makes the engine check
# "maindata/": when the game is current the scan skips resource files, and a
# version step with a patch archive brings CurVer to the server's version
# before the scan, which then skips them too. With no patch for the step the
# engine fetches only the checksum list, CurVer stays below the server's, the
# scan runs in update mode and, with no previous list to skip unchanged
# records, reads and hashes every listed file; it deletes the 1000 damaged
# ones and fetches them again, two at a time.
#
# Run 3, check: the repaired game set back to 1.0.0.3 with no previous list:
# the scan reads and hashes every listed file again, finds all of them right
# and fetches nothing. Its scan phase is the scan's own throughput, compared
# with openssl.exe dgst -md5 (scripts/build-openssl-tool.sh builds it from the
# same source as our libcrypto) under the same Wine and with the native
# md5sum (the line we cannot pass), both over the same files
# (bench/scan_file_list.py) just before run 3; run 2's scan also deletes the
# 1000 damaged files.
#
# Phase times come from the host's --timestamps output (bench/flow_phases.py
# defines each boundary by the progress texts of the engine's states).
# Ratios: curl.exe time / our time, curl.exe fetching the same files from the
# same nginx: the two patches and the checksum list one after another (the
# engine fetches one patch at a time) for the download phase; the 1000 files
# with --parallel --parallel-max 2 (the engine's two downloads at a time) for
# the fetch phase, written into a copy of the game's resource folder as the
# engine found it (the damaged files removed), as the engine writes each file
# beside some 2000 others: under Wine every new name costs a search of its
# folder, so an empty folder would spare curl.exe that part of the work.
# curl.exe's time is its wall-clock time less the start-up
# and exit of a Windows process (the best time of "curl.exe --version"), as
# the engine's phase times include no process start.
#
# Every run is checked before its figures count: the host's exit code, the
# game stand-in started, the game folder exactly as the newest checksum list
# says (bench/check_game_folder.py), the repair in update mode having asked
# nginx for exactly the damaged files, and curl's files byte for byte.
#
# Each figure is the best of TESSARIA_BENCH_REPEAT runs (default 2), the
# engine and curl.exe taking turns. The data (about 2.5 GiB at the peak) lives
# in a temporary folder under TMPDIR, removed at the end (kept, for a look at
# a failed run, with TESSARIA_BENCH_KEEP=1); nginx, the
# statistics collector and the Wine harness are stopped by pid.
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[flow-bench] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
REPEAT=${TESSARIA_BENCH_REPEAT:-2}
DAMAGED=1000
HOST_LIMIT_MS=600000
OLDEST=1.0.0.1 MIDDLE=1.0.0.2 NEWEST=1.0.0.3 HOTFIX=1.0.0.4

DEPS=$(bash "$ROOT/scripts/build-deps.sh" | tail -n1)
for tool in curl.exe miniunz.exe 7zdec.exe; do
  [ -f "$DEPS/bin/$tool" ] || { log "missing $DEPS/bin/$tool (scripts/build-deps.sh builds it)"; exit 1; }
done
OPENSSL=$(bash "$ROOT/scripts/build-openssl-tool.sh" "$DEPS" | tail -n1)
if [ ! -f "$BUILD/win/build.ninja" ] || [ ! -f "$BUILD/native/build.ninja" ]; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake "$BUILD/win" -DTESSARIA_DEPS="$DEPS" >/dev/null
cmake --build "$BUILD/win" --target engine-host voxapc
cmake --build "$BUILD/native" --target release-builder resscript-tool
HOST=$BUILD/win/tools/engine-host/engine-host.exe
STANDIN=$BUILD/win/testenv/game-standin/voxapc.exe
BUILDER=$BUILD/native/tools/release-builder/release-builder
RESSCRIPT=$BUILD/native/tools/resscript-tool/resscript-tool
for f in "$HOST" "$BUILD/win/tools/engine-host/start.tsa" "$STANDIN" "$BUILDER" "$RESSCRIPT"; do
  [ -f "$f" ] || { log "missing $f"; exit 1; }
done

# shellcheck source=bench_servers.sh
source "$ROOT/bench/bench_servers.sh"
open_bench_work flow

# shellcheck source=bench_timing.sh
source "$ROOT/bench/bench_timing.sh"
# shellcheck source=flow_hotfix.sh
source "$ROOT/bench/flow_hotfix.sh"
# A host path as the Windows programs see it (Wine's Z: drive), with forward
# slashes, which Windows accepts and curl's config file keeps as they are.
winpath() { printf 'Z:%s' "$1"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }
field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }  # field "<k=v k=v>" k

# --- the game, its release and the hotfix ------------------------------------
WWW=$WORK/www
mkdir -p "$WWW"
log "writing the synthetic game ($OLDEST, $MIDDLE, $NEWEST)"
python3 "$ROOT/bench/make_flow_game.py" "$WORK/games" "$STANDIN" | while read -r version files bytes; do
  log "  $version: $files files, $((bytes >> 20)) MiB"
done
log "writing the release with the native release builder"
"$BUILDER" --out "$WWW/release" \
  --game "$OLDEST" "$WORK/games/$OLDEST" --game "$MIDDLE" "$WORK/games/$MIDDLE" --game "$NEWEST" "$WORK/games/$NEWEST" \
  --archive "$NEWEST" 7z
BASE_PATCH=tessaria-0.0.0.0-to-$OLDEST-firstpatch.zip
PATCHES=("tessaria-$OLDEST-to-$MIDDLE-patch.zip" "tessaria-$MIDDLE-to-$NEWEST-patch.7z" md5filesdata.dat)
for f in "$BASE_PATCH" "${PATCHES[@]}" serverBQ.zip; do
  [ -f "$WWW/release/$f" ] || { log "the release lacks $f"; exit 1; }
done
download_bytes=0
for f in "${PATCHES[@]}"; do download_bytes=$((download_bytes + $(stat -c %s "$WWW/release/$f"))); done

# The hotfix: the same files and checksum list, CurVer raised, no patch archive.
make_hotfix "$WWW" "$WORK" "$RESSCRIPT" "$NEWEST" "$HOTFIX"

# The oldest version installed once; every run starts from a copy.
INSTALLED=$WORK/installed
python3 -m zipfile -e "$WWW/release/$BASE_PATCH" "$INSTALLED"

# --- servers and Wine ----------------------------------------------------------
PORT=$(free_port)
start_server nginx "$PORT" bash "$ROOT/testenv/nginx-serve.sh" "$PORT" "$WWW" "$WORK/nginx"
URL=http://127.0.0.1:$PORT
ACCESS_LOG=$WORK/nginx/access.log
# The latency proxy (testenv/latency_proxy.py): TESSARIA_BENCH_LATENCY_MS of
# round-trip time (default 20; 0: no runs through it) added to each new
# connection and to each request.
LATENCY_MS=${TESSARIA_BENCH_LATENCY_MS:-20}
PROXY_URL=
if [ "$LATENCY_MS" != 0 ]; then
  PROXY_PORT=$(free_port)
  start_server latency_proxy "$PROXY_PORT" python3 "$ROOT/testenv/latency_proxy.py" "$PROXY_PORT" "$PORT" \
    --rtt-ms "$LATENCY_MS"
  PROXY_URL=http://127.0.0.1:$PROXY_PORT
fi
STATS_PORT=$(free_port)
start_server stats_collector "$STATS_PORT" python3 "$ROOT/testenv/stats_collector.py" "$STATS_PORT"
COLLECTOR=http://127.0.0.1:$STATS_PORT/tessaria
ini "$INSTALLED/configbase.ini" "CurVer=$OLDEST" "FIRST_PATCH_BQ=" "SERVERVER_FILENAME_URL_BQ=serverBQ.zip" \
  "STATS_URL_DOMESTIC=$COLLECTOR" "STATS_URL_INTERNAL=$COLLECTOR" "STATS_URL_OVERSEAS=$COLLECTOR"
cp "$INSTALLED/configbase.ini" "$INSTALLED/gameconfig.ini"

start_bench_harness
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8
export TESSARIA_VOXAPC_LIFETIME_MS=300

GAME=$WORK/game
# run_engine <label>: the host on the game folder; prints the phase times.
# The data text must not be empty: with an empty one the engine starts no
# game, keeps the host window and the host waits for its time limit.
run_engine() {
  local label=$1 out=$WORK/$1.host.txt rc=0
  rm -f "$GAME/voxapc.cmdline"
  # Standard error (libcurl's verbose log of every transfer) goes to a file:
  # under Wine, writes to /dev/null or a pipe cost a wine-server round trip
  # each and slowed the fetch of single files two to three times.
  (cd "$GAME" && wine "$HOST" --data "baseinfo=YmVuY2g*" --timestamps --time-limit "$HOST_LIMIT_MS" \
    >"$out" 2>"$WORK/$label.host.err") || rc=$?
  if [ "$rc" -ne 0 ]; then
    log "$label: the engine host ended with exit code $rc"; tr -d '\r' <"$out" | tail -5 >&2; return 1
  fi
  local _
  for _ in $(seq 1 100); do [ -f "$GAME/voxapc.cmdline" ] && break; sleep 0.1; done
  [ -f "$GAME/voxapc.cmdline" ] || { log "$label: the game stand-in did not start"; return 1; }
  python3 "$ROOT/bench/flow_phases.py" "$out"
}
# check_game <version>: the game folder against the newest checksum list.
check_game() {
  python3 "$ROOT/bench/check_game_folder.py" "$GAME" "$WORK/games/$NEWEST" "$WWW/release/md5filesdata.dat" "$1" >/dev/null
}
# launch_log_has <GBK bytes as printf escapes>
launch_log_has() { LC_ALL=C grep -qF "$(printf "$1")" "$GAME/Launch.log"; }
# timed_curl <log> <args...>: curl.exe under Wine; prints its wall-clock ms.
timed_curl() {
  local out=$1 start end
  shift
  start=$(now_ms)
  wine "$DEPS/bin/curl.exe" "$@" >"$out" 2>&1 || { log "curl.exe failed: $*"; tail -5 "$out" >&2; return 1; }
  end=$(now_ms)
  echo $((end - start))
}
# timed_tool <log> <folder> <program> <args...>: a Windows program run in the
# folder; prints its wall-clock ms.
timed_tool() {
  local out=$1 dir=$2 start end
  shift 2
  start=$(now_ms)
  (cd "$dir" && wine "$@" >"$out" 2>&1) || { log "failed: $*"; tail -5 "$out" >&2; return 1; }
  end=$(now_ms)
  echo $((end - start))
}
# scan_references <run>: the MD5 tools over the files the engine's scan reads
# next (bench/scan_file_list.py), in the game folder: openssl.exe dgst -md5
# under Wine (the file names in batches: a Windows command line is limited;
# each process's start-up is left out) and the native md5sum. Both must give
# the same digests.
scan_references() {
  local run=$1 start end batches=0 batch
  read -r scan_files scan_bytes < <(python3 "$ROOT/bench/scan_file_list.py" "$GAME" "$GAME/md5filesdata.dat" \
    "$WORK/scan-files.txt" 600)
  : >"$WORK/openssl-scan.txt"
  start=$(now_ms)
  while read -r batch; do
    # shellcheck disable=SC2086  # the batch is a list of names without spaces
    (cd "$GAME" && wine "$OPENSSL" dgst -md5 -r $batch >>"$WORK/openssl-scan.txt" 2>"$WORK/openssl-scan.err") ||
      { log "openssl.exe dgst failed"; tail -5 "$WORK/openssl-scan.err" >&2; return 1; }
    batches=$((batches + 1))
  done <"$WORK/scan-files.txt.batches"
  end=$(now_ms)
  keep_best openssl.scan "$((end - start - batches * OPENSSL_START))"
  log "repair run $run: openssl.exe dgst -md5 $((end - start)) ms ($batches processes, $scan_files files)"
  start=$(now_ms)
  (cd "$GAME" && xargs -d '\n' -a "$WORK/scan-files.txt" md5sum >"$WORK/md5sum-scan.txt")
  end=$(now_ms)
  keep_best md5sum.scan "$((end - start))"
  if ! diff -q <(tr -d '\r' <"$WORK/openssl-scan.txt" | sed 's/ \*/  /') "$WORK/md5sum-scan.txt" >/dev/null; then
    log "repair run $run: openssl.exe and md5sum disagree"; exit 1
  fi
  [ "$(wc -l <"$WORK/md5sum-scan.txt")" -eq "$scan_files" ] || { log "repair run $run: md5sum missed files"; exit 1; }
}
# less_start <ms> <start ms>: a tool's time less the start and exit of its process.
less_start() { local ms=$(($1 - $2)); echo $((ms < 0 ? 0 : ms)); }
# same_files <folder> <served folder> <name list>: every listed file byte for byte.
same_files() {
  python3 - "$@" <<'EOF'
import filecmp, os, sys
got, served, names = sys.argv[1:]
names = open(names).read().split()
bad = [n for n in names if not filecmp.cmp(os.path.join(got, n), os.path.join(served, n), shallow=False)]
if bad:
    sys.exit("%d files differ from the served ones, e.g. %s" % (len(bad), bad[0]))
EOF
}

wine "$DEPS/bin/curl.exe" --help all >"$WORK/curl-help.txt" 2>&1 || true
grep -q -- '--parallel-max' "$WORK/curl-help.txt" || { log "curl.exe has no --parallel-max"; exit 1; }
starts=()
for _ in 1 2 3; do starts+=("$(timed_curl "$WORK/curl-version.txt" --version)"); done
CURL_START=$(min "${starts[@]}")
log "curl.exe --version: ${starts[*]} ms; $CURL_START ms is taken as the cost of a Windows process"
starts=()
for _ in 1 2 3; do starts+=("$(timed_tool "$WORK/openssl-version.txt" "$WORK" "$OPENSSL" version)"); done
OPENSSL_START=$(min "${starts[@]}")
log "openssl.exe version: ${starts[*]} ms; $OPENSSL_START ms per openssl.exe process is left out"

declare -A best runs
whole_runs=()
keep_best() {  # keep_best <name> <ms>
  if [ -z "${best[$1]:-}" ] || [ "$2" -lt "${best[$1]}" ]; then best[$1]=$2; fi
  runs[$1]="${runs[$1]:-}${runs[$1]:+, }$2"
}
UPDATE_MODE_LOG='\xBF\xAA\xCA\xBC\xB8\xFC\xD0\xC2\xD3\xCE\xCF\xB7\xC4\xDA\xC8\xDD'  # "开始更新游戏内容"
# hotfix_run <name> <run>: the engine on the game prepared for the hotfix
# (runs 2 and 3); checks that the game ends at the hotfix and that the scan
# ran in update mode, and keeps the phases as <name>.<phase>. Sets `seen`
# (nginx's log lines before the run), `phases` and `wall`.
hotfix_run() {
  local name=$1 run=$2 started
  seen=$(wc -l <"$ACCESS_LOG")
  started=$(now_ms)
  phases=$(run_engine "$name-$run")
  wall=$(($(now_ms) - started))
  check_game "$HOTFIX" || { log "$name run $run: the game folder is not $HOTFIX"; exit 1; }
  launch_log_has "$UPDATE_MODE_LOG" || { log "$name run $run: the scan did not run in update mode"; exit 1; }
  for p in check download extract scan fetch total; do keep_best "$name.$p" "$(field "$phases" "$p")"; done
  keep_best "$name.wall" "$wall"
}
# repair <name> <server URL> <run>: run 2 on the updated game, the engine and
# curl.exe fetching from <server URL> (nginx, or the latency proxy in front of
# it); the engine's phases are kept as <name>.<phase>, curl.exe's fetch of
# the same files as curl.<name>. A repeated repair first puts the game back
# to the version before the hotfix.
repair() {
  local name=$1 url=$2 run=$3 ms fetched
  python3 "$ROOT/bench/damage_resources.py" "$GAME" "$WORK/games/$NEWEST" "$DAMAGED" "$WORK/damaged.txt"
  rm -f "$GAME/md5filesdatacmp.dat"
  set_cur_ver "$GAME/gameconfig.ini" "$NEWEST"
  ini "$GAME/configload.ini" "SERVERVER_FILENAME_URL=$url/hotfix/" "SERVERVER_FILENAME_URL2=$url/hotfix/"
  hotfix_run "$name" "$run"
  cmp -s "$GAME/md5filesdata.dat" "$GAME/md5filesdatacmp.dat" || { log "$name run $run: no md5filesdatacmp.dat"; exit 1; }
  tail -n +"$((seen + 1))" "$ACCESS_LOG" | sed -n 's|.*"GET /hotfix/maindata/\([0-9a-f]\{32\}\)?[^"]*" 20[06] .*|\1|p' \
    >"$WORK/fetched.txt"
  fetched=$(wc -l <"$WORK/fetched.txt")
  if ! diff -q <(sort -u "$WORK/fetched.txt") <(sort -u "$WORK/damaged.txt") >/dev/null; then
    log "$name run $run: the engine fetched other files than the $DAMAGED damaged ones"; exit 1
  fi
  log "$name run $run ($url): $phases (host process $wall ms); $fetched files fetched; game folder checked"

  # The resource folder as the engine's fetch found it: hard links of the
  # repaired game's files, less the damaged ones.
  rm -rf "$WORK/curl-fetch"; cp -al "$GAME/maindata" "$WORK/curl-fetch"
  (cd "$WORK/curl-fetch" && xargs rm -f <"$WORK/damaged.txt")
  while read -r key; do
    printf 'url = "%s/hotfix/maindata/%s?version=%s"\noutput = "%s"\n' "$url" "$key" "$run" \
      "Z:$WORK/curl-fetch/$key"
  done <"$WORK/damaged.txt" >"$WORK/curl-fetch.cfg"
  ms=$(timed_curl "$WORK/curl-fetch.log" -s -S -f --parallel --parallel-max 2 -K "$(winpath "$WORK/curl-fetch.cfg")")
  same_files "$WORK/curl-fetch" "$WWW/release/maindata" "$WORK/damaged.txt"
  keep_best "curl.$name" "$((ms - CURL_START))"
  log "$name run $run: curl.exe fetch $ms ms"
}
for run in $(seq 1 "$REPEAT"); do
  # --- run 1: the update ---
  rm -rf "$GAME"
  cp -a "$INSTALLED" "$GAME"
  ini "$GAME/configload.ini" "SERVERVER_FILENAME_URL=$URL/release/" "SERVERVER_FILENAME_URL2=$URL/release/"
  started=$(now_ms)
  phases=$(run_engine "update-$run")
  wall=$(($(now_ms) - started))
  check_game "$NEWEST" || { log "update run $run: the game folder is not $NEWEST"; exit 1; }
  log "update run $run: $phases (host process $wall ms); game folder checked"
  for p in check download extract scan fetch total; do keep_best "update.$p" "$(field "$phases" "$p")"; done
  keep_best update.wall "$wall"

  rm -rf "$WORK/curl-dl"; mkdir -p "$WORK/curl-dl"
  args=(-s -S -f)
  for f in "${PATCHES[@]}"; do args+=(-o "$(winpath "$WORK/curl-dl/$f")" "$URL/release/$f?version=$OLDEST"); done
  ms=$(timed_curl "$WORK/curl-dl.log" "${args[@]}")
  printf '%s\n' "${PATCHES[@]}" >"$WORK/patch-names.txt"
  same_files "$WORK/curl-dl" "$WWW/release" "$WORK/patch-names.txt"
  keep_best curl.download "$((ms - CURL_START))"
  log "update run $run: curl.exe download $ms ms"

  # The same work as the update by the reference tools: the download above,
  # the two patches extracted in turn by miniunz and the 7z sample into a
  # copy of the installed game (replacing its files, as the engine does),
  # and the MD5 tool over the files the scan hashes (the top folder's
  # programs, libraries, icons and lists; its settings files are skipped).
  rm -rf "$WORK/ref-x"; cp -a "$INSTALLED" "$WORK/ref-x"
  unzip_ms=$(timed_tool "$WORK/ref-unzip.log" "$WORK/ref-x" "$DEPS/bin/miniunz.exe" -x -o \
    "$(winpath "$WWW/release/${PATCHES[0]}")")
  un7z_ms=$(timed_tool "$WORK/ref-un7z.log" "$WORK/ref-x" "$DEPS/bin/7zdec.exe" x "$(winpath "$WWW/release/${PATCHES[1]}")")
  rm -rf "$WORK/ref-x"
  mapfile -t scanned < <(cd "$GAME" && find . -maxdepth 1 -type f \( -iname '*.exe' -o -iname '*.dll' -o -iname '*.ico' \
    -o -iname '*.dat' \) -printf '%f\n' | sort)
  md5_ms=$(timed_tool "$WORK/ref-md5.log" "$GAME" "$OPENSSL" dgst -md5 "${scanned[@]}")
  [ "$(grep -c '^MD5(' "$WORK/ref-md5.log")" -eq "${#scanned[@]}" ] || { log "openssl.exe did not hash every file"; exit 1; }
  tool_ms=("$((ms - CURL_START))" "$(less_start "$unzip_ms" "$CURL_START")" "$(less_start "$un7z_ms" "$CURL_START")"
    "$(less_start "$md5_ms" "$OPENSSL_START")")
  ref_parts="curl ${tool_ms[0]} + miniunz ${tool_ms[1]} + 7zdec ${tool_ms[2]} + md5 ${tool_ms[3]} (${#scanned[@]} files)"
  ref_sum=$((tool_ms[0] + tool_ms[1] + tool_ms[2] + tool_ms[3]))
  update_sum=$(($(field "$phases" download) + $(field "$phases" extract) + $(field "$phases" scan)))
  keep_best update.whole "$update_sum"
  keep_best tools.whole "$ref_sum"
  whole_runs+=("$ref_parts")
  log "update run $run: reference tools $ref_parts = $ref_sum ms; engine download + extraction + scan $update_sum ms"

  # --- run 2: the repair, from nginx and through the latency proxy ---
  repair repair "$URL" "$run"
  if [ -n "$PROXY_URL" ]; then repair latency "$PROXY_URL" "$run"; fi

  # --- run 3: the check of a whole game ---
  # The repaired game at 1.0.0.3 again, with no previous list: the scan reads
  # and hashes every listed file as in run 2, but all are right, so it
  # deletes and fetches nothing. The MD5 tools read the same files first.
  scan_references "$run"
  sed -i "s/^CurVer=.*\r\$/CurVer=$NEWEST\r/" "$GAME/gameconfig.ini"
  grep -q "^CurVer=$NEWEST" "$GAME/gameconfig.ini" || { log "check run $run: CurVer not set back"; exit 1; }
  rm -f "$GAME/md5filesdatacmp.dat"
  hotfix_run check "$run"
  if tail -n +"$((seen + 1))" "$ACCESS_LOG" | grep -q '"GET /hotfix/maindata/'; then
    log "check run $run: the engine fetched resource files of a whole game"; exit 1
  fi
  log "check run $run: $phases (host process $wall ms); nothing fetched; game folder checked"
done

fetch_bytes=$(cd "$WWW/release/maindata" && xargs stat -L -c %s <"$WORK/damaged.txt" | awk '{s += $1} END {print s}')
echo
echo "Results (best of $REPEAT runs, ms; $(date -u '+%Y-%m-%d %H:%M UTC')):"
scenarios=(update repair check)
[ -n "$PROXY_URL" ] && scenarios+=(latency)
for scenario in "${scenarios[@]}"; do
  line="$scenario:"
  for p in check download extract scan fetch total wall; do line+=" $p ${best[$scenario.$p]} [${runs[$scenario.$p]}]"; done
  echo "$line"
done
echo "download phase ($((download_bytes >> 20)) MiB: ${PATCHES[*]}): engine ${best[update.download]} ms" \
  "($(mib_per_s "$download_bytes" "${best[update.download]}") MiB/s), curl.exe ${best[curl.download]} ms" \
  "[${runs[curl.download]}], ratio $(ratio "${best[curl.download]}" "${best[update.download]}")"
# fetch_line <label> <name>: the fetch phase of run <name> against curl.exe's, target 0.80.
fetch_line() {
  local r
  r=$(ratio "${best[curl.$2]}" "${best[$2.fetch]}")
  echo "$1 ($DAMAGED files, $((fetch_bytes >> 10)) KiB): engine ${best[$2.fetch]} ms [${runs[$2.fetch]}]" \
    "($(python3 -c "print('%.0f' % ($DAMAGED / (${best[$2.fetch]} / 1000)))") files/s), curl.exe" \
    "${best[curl.$2]} ms [${runs[curl.$2]}], ratio $r, target 0.80:" \
    "$(python3 -c "import sys; print('met' if float(sys.argv[1]) >= 0.8 else 'not met')" "$r")"
}
fetch_line "fetch phase" repair
[ -n "$PROXY_URL" ] && fetch_line "fetch phase through the latency proxy ($LATENCY_MS ms per connection and per request)" latency
echo "curl.exe, miniunz.exe and 7zdec.exe times less $CURL_START ms, the best time of curl.exe --version"
scan_ratio=$(ratio "${best[openssl.scan]}" "${best[check.scan]}")
echo "scan ($scan_files files, $((scan_bytes >> 20)) MiB read and hashed, run 3): engine ${best[check.scan]} ms" \
  "($(mib_per_s "$scan_bytes" "${best[check.scan]}") MiB/s) [${runs[check.scan]}]," \
  "openssl.exe dgst -md5 ${best[openssl.scan]} ms [${runs[openssl.scan]}], ratio $scan_ratio" \
  "(target >= 0.90: $(python3 -c "import sys; print('met' if float(sys.argv[1]) >= 0.9 else 'not met')" "$scan_ratio"))"
echo "scan with the 1000 damaged files deleted (run 2): engine ${best[repair.scan]} ms [${runs[repair.scan]}]," \
  "ratio to openssl.exe dgst -md5 $(ratio "${best[openssl.scan]}" "${best[repair.scan]}")"
echo "scan, native md5sum (the line we cannot pass): ${best[md5sum.scan]} ms [${runs[md5sum.scan]}]," \
  "$(mib_per_s "$scan_bytes" "${best[md5sum.scan]}") MiB/s, ratio $(ratio "${best[md5sum.scan]}" "${best[check.scan]}")"
echo "openssl.exe times less $OPENSSL_START ms per process (the best time of openssl.exe version)"
echo "whole update (download + extraction + scan): engine ${best[update.whole]} ms [${runs[update.whole]}]," \
  "reference tools ${best[tools.whole]} ms [${runs[tools.whole]}], engine / tools" \
  "$(ratio "${best[update.whole]}" "${best[tools.whole]}") (target <= 1.30:" \
  "$(python3 -c "print('met' if ${best[update.whole]} <= 1.3 * ${best[tools.whole]} else 'not met')")); tools by run: $(IFS=';'; echo "${whole_runs[*]}")"
