#!/usr/bin/env bash
# Benchmark of the whole chain on a game the size of a real one: for each
# chosen size, the release builder and the real engine (start.tsa in the
# headless host tools/engine-host, under Wine) fetching from nginx on
# 127.0.0.1, phase by phase.
#
#   bash bench/run-scale-bench.sh [--size SIZE[,SIZE...]] [build-dir]
#
# SIZE is tiny (about 160 MiB, 1 500 files: a proof of the bench on a busy
# machine), small, medium or large (bench/make_scale_game.py tells each
# shape); default small. Per size, in order:
#
#   builder  the native release builder writes the release of 1.0.0.1-1.0.0.3
#            (base patch, zip patch, 7z patch, checksum list, "maindata/")
#   install  a fresh installation: an empty game folder whose configbase.ini
#            asks for the base patch; the engine installs 1.0.0.1 from it and
#            updates to 1.0.0.3
#   update   1.0.0.1 as an installer leaves it, updated to 1.0.0.3
#   repair   1 % of the files (small resource files) damaged and the server
#            at 1.0.0.4 without a patch (bench/flow_hotfix.sh), so the scan
#            hashes every listed file and the engine fetches the damaged ones
#   check    the repaired game checked whole again: nothing to fetch
#
# After each engine phase the game folder must be exactly as the newest
# checksum list says (bench/check_game_folder.py), the repair must have
# fetched exactly the damaged files and the check nothing.
#
# Figures per phase: time, time per GiB and per 1 000 files of the newest
# version of the game (one base for every phase, so sizes compare), the peak
# resident set (the release builder's from /usr/bin/time, the engine host's
# from bench/watch_run.py) and the peak disk beyond the game (the largest
# space the game folder took during the phase, less the larger of its start
# and end; for the builder: the release it wrote). With more than one size,
# each per-GiB and per-1 000-files figure of the last size is also given as a
# ratio to the first size's (target: at most 1.2).
#
# Data lives in a temporary folder under TMPDIR, each size's removed once its
# figures are taken (kept with TESSARIA_BENCH_KEEP=1). At the peak, the
# fresh installation, it holds about 5.7 times the game's bytes: the newest
# version (the older two are removed once the builder has read them), the
# release (base patch, patches and "maindata/", about 2.7 times the game) and
# the game being installed with its base patch beside the files it extracts
# (twice the game). A size is run only when TMPDIR has 6 times its bytes free
# (large: some 54 GiB), checked before anything is written, so a run never
# fills the disk half way. nginx, the statistics collector and the Wine
# harness are stopped by pid.
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[scale-bench] %s\n' "$*" >&2; }

SIZES=small
while [ $# -gt 0 ]; do
  case $1 in
    --size) SIZES=$2; shift 2 ;;
    --size=*) SIZES=${1#--size=}; shift ;;
    *) break ;;
  esac
done
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
IFS=, read -r -a SIZE_LIST <<<"$SIZES"
declare -A asked
for size in "${SIZE_LIST[@]}"; do
  case $size in tiny | small | medium | large) ;; *) log "unknown size $size (tiny, small, medium, large)"; exit 2 ;; esac
  [ -z "${asked[$size]:-}" ] || { log "size $size asked twice"; exit 2; }
  asked[$size]=1
done
HOST_LIMIT_MS=${TESSARIA_SCALE_LIMIT_MS:-3600000}
OLDEST=1.0.0.1 MIDDLE=1.0.0.2 NEWEST=1.0.0.3 HOTFIX=1.0.0.4
ENGINE_RSS_TARGET=$((128 << 20)) BUILDER_RSS_TARGET=$((512 << 20))

# The release builder is measured as operators run it: optimised, without
# the sanitizers of the native test tree.
# shellcheck source=bench_engine_tools.sh
source "$ROOT/bench/bench_engine_tools.sh" native-release

# need_bytes <size>: the free space a size needs under TMPDIR (see above).
need_bytes() {
  python3 -c "import sys; sys.path.insert(0, sys.argv[1]); import make_scale_game as m; print(6 * m.SIZES[sys.argv[2]][1])" \
    "$ROOT/bench" "$1"
}
free_bytes() { df --output=avail -B1 "${TMPDIR:-/tmp}" | tail -n1 | tr -d ' '; }
# enough_room <size>: true when TMPDIR has the room the size needs; else says so.
enough_room() {
  local need free
  need=$(need_bytes "$1") free=$(free_bytes)
  if [ "$free" -lt "$need" ]; then
    log "size $1 needs about $((need >> 30)) GiB free under ${TMPDIR:-/tmp}, $((free >> 30)) GiB are: not run"
    return 1
  fi
}
# Every size asked for is checked before the first one starts: a run of an
# hour must not stop at its last size for want of room.
for size in "${SIZE_LIST[@]}"; do enough_room "$size" || exit 1; done

# shellcheck source=bench_servers.sh
source "$ROOT/bench/bench_servers.sh"
open_bench_work scale
# shellcheck source=flow_hotfix.sh
source "$ROOT/bench/flow_hotfix.sh"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }  # field "<k=v k=v>" k

STATS_PORT=$(free_port)
start_server stats_collector "$STATS_PORT" python3 "$ROOT/testenv/stats_collector.py" "$STATS_PORT"
COLLECTOR=http://127.0.0.1:$STATS_PORT/tessaria
# One nginx for every size: each size's release replaces the previous one in www/.
WWW=$WORK/www
mkdir -p "$WWW"
PORT=$(free_port)
start_server nginx "$PORT" bash "$ROOT/testenv/nginx-serve.sh" "$PORT" "$WWW" "$WORK/nginx"
URL=http://127.0.0.1:$PORT
ACCESS_LOG=$WORK/nginx/access.log
start_bench_harness
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8
export TESSARIA_VOXAPC_LIFETIME_MS=300

# configbase <game> <CurVer> <FIRST_PATCH_BQ>: the installer's settings.
configbase() {
  ini "$1/configbase.ini" "CurVer=$2" "FIRST_PATCH_BQ=$3" "SERVERVER_FILENAME_URL_BQ=serverBQ.zip" \
    "STATS_URL_DOMESTIC=$COLLECTOR" "STATS_URL_INTERNAL=$COLLECTOR" "STATS_URL_OVERSEAS=$COLLECTOR"
}
# run_engine <phase> <game> <expected CurVer> <served folder>: the host on the
# game folder from <served folder> on nginx, watched for its memory and the
# folder's disk; checks the host's exit, the game start and the folder; sets
# `phases` and `watch`.
run_engine() {
  local phase=$1 game=$2 version=$3 served=$4
  ini "$game/configload.ini" "SERVERVER_FILENAME_URL=$URL/$served/" "SERVERVER_FILENAME_URL2=$URL/$served/"
  run_watched_host "$phase" "$game" "$WORK/$phase.host.txt" || return 1
  python3 "$ROOT/bench/check_game_folder.py" "$game" "$GAMES/$NEWEST" "$WWW/release/md5filesdata.dat" "$version" \
    >/dev/null || { log "$phase: the game folder is not $version as listed"; return 1; }
  log "$phase: $phases; $watch; game folder checked"
}
# fetched_since <line>: the keys of "maindata/" files nginx served after that log line.
fetched_since() {
  tail -n +"$(($1 + 1))" "$ACCESS_LOG" | sed -n 's|.*"GET /hotfix/maindata/\([0-9a-f]\{32\}\)?[^"]*" 20[06] .*|\1|p'
}
# largest_replaced: the largest file a version step replaces (a file of the
# newer version that was in the older one with other content).
largest_replaced() {
  python3 - "$GAMES" "$OLDEST" "$MIDDLE" "$NEWEST" <<'EOF'
import filecmp, os, sys
games, versions = sys.argv[1], sys.argv[2:]
largest = 0
for old, new in zip(versions, versions[1:]):
    for base, _, names in os.walk(os.path.join(games, new)):
        for name in names:
            path = os.path.join(base, name)
            before = os.path.join(games, old, os.path.relpath(path, os.path.join(games, new)))
            if os.path.exists(before) and not os.path.samefile(path, before) and \
                    not filecmp.cmp(path, before, shallow=False):
                largest = max(largest, os.path.getsize(path))
print(largest)
EOF
}
mib() { echo $((($1 + (1 << 19)) >> 20)); }
per() {  # per <ms> <amount> <unit>: ms per unit of amount
  python3 -c "import sys; print('%.0f' % (float(sys.argv[1]) * float(sys.argv[3]) / float(sys.argv[2])))" "$@"
}
met() { if [ "$1" -le "$2" ]; then echo met; else echo "NOT MET"; fi; }

declare -A fig
misses=0
# measure <size>: the whole chain on a game of that size; fills fig[<size>.*].
measure() {
  local size=$1 dir=$WORK/$1 files bytes start line damaged patch replaced
  enough_room "$size" || return 1  # others may have taken room since the start
  GAMES=$dir/games
  rm -rf "${WWW:?}"/*
  log "$size: writing the game ($OLDEST, $MIDDLE, $NEWEST)"
  while read -r version files bytes; do
    log "  $version: $files files, $(mib "$bytes") MiB"
  done < <(python3 "$ROOT/bench/make_scale_game.py" "$GAMES" "$STANDIN" "$size")
  read -r files bytes < <(python3 -c "
import sys; sys.path.insert(0, sys.argv[1]); import make_flow_game as f; print(*f.shape(sys.argv[2]))" \
    "$ROOT/bench" "$GAMES/$NEWEST")
  fig[$size.files]=$files fig[$size.bytes]=$bytes

  log "$size: the release builder"
  start=$(now_ms)
  /usr/bin/time -f '%M' -o "$dir/builder.time" "$BUILDER" --out "$WWW/release" \
    --game "$OLDEST" "$GAMES/$OLDEST" --game "$MIDDLE" "$GAMES/$MIDDLE" --game "$NEWEST" "$GAMES/$NEWEST" \
    --archive "$NEWEST" 7z >"$dir/builder.out" 2>&1 || { log "the release builder failed"; tail -5 "$dir/builder.out" >&2; return 1; }
  fig[$size.builder.ms]=$(($(now_ms) - start))
  fig[$size.builder.rss]=$(($(tail -n1 "$dir/builder.time") * 1024))
  fig[$size.builder.disk]=$(du -s --block-size=1 "$WWW/release" | cut -f1)
  make_hotfix "$WWW" "$dir" "$RESSCRIPT" "$NEWEST" "$HOTFIX"
  # The older versions are needed no more (the installations come from the
  # release): measured, then removed to give their room to the phases.
  replaced=$(largest_replaced)
  rm -rf "${GAMES:?}/$OLDEST" "${GAMES:?}/$MIDDLE"

  # install: nothing but the installer's settings.
  local game=$dir/game
  mkdir -p "$game"
  configbase "$game" 1.0.0.0 not-installed
  run_engine install "$game" "$NEWEST" release
  keep "$size" install
  rm -rf "$game"

  # update: 1.0.0.1 as the installer leaves it.
  python3 -m zipfile -e "$WWW/release/tessaria-0.0.0.0-to-$OLDEST-firstpatch.zip" "$game"
  configbase "$game" "$OLDEST" ""
  cp "$game/configbase.ini" "$game/gameconfig.ini"
  run_engine update "$game" "$NEWEST" release
  keep "$size" update

  # repair: 1 % of the files damaged, the server at the hotfix.
  damaged=$((files / 100 > 0 ? files / 100 : 1))
  python3 "$ROOT/bench/damage_resources.py" "$game" "$GAMES/$NEWEST" "$damaged" "$dir/damaged.txt"
  rm -f "$game/md5filesdatacmp.dat"
  set_cur_ver "$game/gameconfig.ini" "$NEWEST"
  line=$(wc -l <"$ACCESS_LOG")
  run_engine repair "$game" "$HOTFIX" hotfix
  if ! diff -q <(fetched_since "$line" | sort -u) <(sort -u "$dir/damaged.txt") >/dev/null; then
    log "repair: the engine fetched other files than the $damaged damaged ones"; return 1
  fi
  keep "$size" repair
  fig[$size.damaged]=$damaged

  # check: the whole game hashed again, nothing to fetch.
  rm -f "$game/md5filesdatacmp.dat"
  set_cur_ver "$game/gameconfig.ini" "$NEWEST"
  line=$(wc -l <"$ACCESS_LOG")
  run_engine check "$game" "$HOTFIX" hotfix
  [ -z "$(fetched_since "$line")" ] || { log "check: the engine fetched files of a whole game"; return 1; }
  keep "$size" check

  patch=$(stat -c %s "$WWW/release/tessaria-$OLDEST-to-$MIDDLE-patch.zip" "$WWW/release/tessaria-$MIDDLE-to-$NEWEST-patch.7z" |
    sort -n | tail -n1)
  fig[$size.update.bound]=$((patch + replaced))
  log "$size: largest patch $(mib "$patch") MiB, largest replaced file $(mib "$replaced") MiB"
  if [ -z "${TESSARIA_BENCH_KEEP:-}" ]; then rm -rf "$dir" "${WWW:?}"/*; fi
}
# keep <size> <phase>: the figures of the engine phase just run.
keep() {
  local extra
  fig[$1.$2.ms]=$(field "$phases" total)
  fig[$1.$2.phases]=$phases
  fig[$1.$2.rss]=$(field "$watch" peak_rss)
  extra=$(($(field "$watch" peak_disk) - $(field "$watch" start_disk)))
  local grown=$(($(field "$watch" end_disk) - $(field "$watch" start_disk)))
  extra=$((extra - (grown > 0 ? grown : 0)))
  fig[$1.$2.disk]=$((extra > 0 ? extra : 0))
}

for size in "${SIZE_LIST[@]}"; do measure "$size"; done

echo
echo "Results ($(date -u '+%Y-%m-%d %H:%M UTC'); per GiB and per 1 000 files of the newest version):"
for size in "${SIZE_LIST[@]}"; do
  files=${fig[$size.files]} bytes=${fig[$size.bytes]}
  echo "$size: $files files, $(mib "$bytes") MiB; repair of ${fig[$size.damaged]} damaged files"
  printf '  %-8s %10s %10s %14s %10s %12s\n' phase ms ms/GiB "ms/1000 files" "peak MiB" "extra disk MiB"
  for phase in builder install update repair check; do
    printf '  %-8s %10s %10s %14s %10s %12s\n' "$phase" "${fig[$size.$phase.ms]}" \
      "$(per "${fig[$size.$phase.ms]}" "$bytes" 1073741824)" "$(per "${fig[$size.$phase.ms]}" "$files" 1000)" \
      "$(mib "${fig[$size.$phase.rss]}")" "$(mib "${fig[$size.$phase.disk]}")"
  done
  for phase in install update repair check; do echo "  $phase phases (ms): ${fig[$size.$phase.phases]}"; done
  for phase in install update repair check; do
    verdict=$(met "${fig[$size.$phase.rss]}" "$ENGINE_RSS_TARGET")
    [ "$verdict" = met ] || misses=$((misses + 1))
    echo "  engine peak resident set, $phase: $(mib "${fig[$size.$phase.rss]}") MiB (target < 128 MiB: $verdict)"
  done
  verdict=$(met "${fig[$size.builder.rss]}" "$BUILDER_RSS_TARGET")
  [ "$verdict" = met ] || misses=$((misses + 1))
  echo "  release builder peak resident set (the largest of it and its 7-Zip child): $(mib "${fig[$size.builder.rss]}") MiB (target < 512 MiB: $verdict)"
  verdict=$(met "${fig[$size.update.disk]}" "${fig[$size.update.bound]}")
  [ "$verdict" = met ] || misses=$((misses + 1))
  echo "  update's peak disk beyond the game: $(mib "${fig[$size.update.disk]}") MiB (target <= largest patch +" \
    "largest replaced file = $(mib "${fig[$size.update.bound]}") MiB: $verdict)"
done
if [ "${#SIZE_LIST[@]}" -gt 1 ]; then
  first=${SIZE_LIST[0]} last=${SIZE_LIST[-1]}
  echo "growth, $last against $first (target <= 1.20):"
  for phase in builder install update repair check; do
    line="  $phase:"
    for base in "bytes 1073741824 GiB" "files 1000 1 000 files"; do
      read -r key unit label <<<"$base"
      now=$(per "${fig[$last.$phase.ms]}" "${fig[$last.$key]}" "$unit")
      was=$(per "${fig[$first.$phase.ms]}" "${fig[$first.$key]}" "$unit")
      r=$(python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / max(1.0, float(sys.argv[2]))))" "$now" "$was")
      verdict=$(python3 -c "import sys; print('met' if float(sys.argv[1]) <= 1.2 else 'NOT MET')" "$r")
      [ "$verdict" = met ] || misses=$((misses + 1))
      line+=" per $label $r ($verdict)"
    done
    echo "$line"
  done
fi
if [ "$misses" -gt 0 ]; then
  echo "$misses target(s) not met"
  exit 1
fi
echo "every target met"
