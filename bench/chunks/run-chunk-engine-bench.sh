#!/usr/bin/env bash
# The engine's chunked update against its patch path, on the game of the
# builder bench (make_chunk_game.py: PACKS packs of PACK_MIB MiB, half
# compressible, plus SMALL small files; each version edits about 2 % of every
# pack and changes or adds 10 % of the small files; seeded).
#
#   PACKS=4 PACK_MIB=256 SMALL=3000 bash bench/chunks/run-chunk-engine-bench.sh [build-dir]
#
# The native release builder writes the release of 1.0.0.1-1.0.0.3 with
# --chunked (zip patches for both steps). The real engine (start.tsa in the
# headless host tools/engine-host, under Wine) then updates the game as an
# installer leaves 1.0.0.1 (the base patch extracted, CurVer 1.0.0.1) to
# 1.0.0.3, from nginx on 127.0.0.1, four times, each from a fresh copy:
#
#   chunked   the release as written: the manifests, range requests on the
#             packs, the rebuild of the changed files
#   patches   the same release served under /patches/ with a server version
#             archive whose serverver.dat has no "Chunks" child: the engine
#             downloads and extracts the zip patches, as from a release built
#             without --chunked (the same patches, byte for byte)
#
# each on loopback and through testenv/latency_proxy.py (TESSARIA_BENCH_LATENCY_MS
# of round-trip time, default 20, and TESSARIA_BENCH_RATE_KIB KiB/s for all
# connections together, default 10240). Then once more through the chunked
# path on loopback from 1.0.0.1 as a chunked update to 1.0.0.1 leaves it (the
# installed version's manifest kept by the engine): what every chunked update
# after the first fetches.
#
# Figures per run: the bytes nginx sent (its access log), split into
# manifests (flat manifests, and the roots and pages of paged ones), ranges of packs, patches, the checksum list and the rest (the
# server version archive); the update's time from the host's timestamped
# output (GameStart to the game's start; the chunked runs split into fetch:
# the manifests, the plan and the ranges; rebuild; scan: the check of the
# game files after it); the engine host's peak resident set
# (bench/watch_run.py: the Wine process with the engine, the host and Wine's
# own libraries mapped into it). After each run the game folder must be
# exactly as the newest checksum list says (bench/check_game_folder.py).
#
# The lower bound of the update's download is the compressed size (zstd -15,
# as the chunks are) of every byte the two steps really brought
# (make_chunk_game.py --changed-out).
#
# Targets (each printed as met or NOT MET; the script exits 1 on a miss):
# manifests and ranges at most 1.5 times the lower bound and at most 10 % of
# the patches the patch path fetched; the chunked update's time at most the
# patch path's on loopback and at most half of it through the proxy; the
# engine's peak resident set in a chunked run under 64 MiB.
#
# Data lives in a temporary folder under TMPDIR (about 9 times PACKS x
# PACK_MIB at the peak), removed at the end (kept with TESSARIA_BENCH_KEEP=1).
# nginx, the proxy, the statistics collector and the Wine harness are stopped
# by pid.
set -euo pipefail
shopt -s inherit_errexit

log() { printf '[chunk-engine-bench] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
PACKS=${PACKS:-4} PACK_MIB=${PACK_MIB:-256} SMALL=${SMALL:-3000}
LATENCY_MS=${TESSARIA_BENCH_LATENCY_MS:-20}
RATE_KIB=${TESSARIA_BENCH_RATE_KIB:-10240}
HOST_LIMIT_MS=${TESSARIA_BENCH_LIMIT_MS:-3600000}
OLDEST=1.0.0.1 MIDDLE=1.0.0.2 NEWEST=1.0.0.3
RSS_TARGET=$((64 << 20))

# The release builder as operators run it: optimised, without sanitizers.
# shellcheck source=../bench_engine_tools.sh
source "$ROOT/bench/bench_engine_tools.sh" native-release
command -v zstd >/dev/null || { log "zstd is needed for the lower bound"; exit 1; }

# shellcheck source=../bench_servers.sh
source "$ROOT/bench/bench_servers.sh"
open_bench_work chunk-engine

mib() { python3 -c "import sys; print('%.2f' % (int(sys.argv[1]) / 1048576))" "$1"; }
ratio() { python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / max(1.0, float(sys.argv[2]))))" "$1" "$2"; }
field() { tr ' ' '\n' <<<"$1" | sed -n "s/^$2=//p"; }  # field "<k=v k=v>" k
# verdict <name> <ok: 0/1> <text>: one target's line; counts the misses.
misses=0
verdict() {
  if [ "$2" = 1 ]; then echo "  $3: met"; else echo "  $3: NOT MET"; misses=$((misses + 1)); fi
  true
}
le() { python3 -c "import sys; print(1 if float(sys.argv[1]) <= float(sys.argv[2]) else 0)" "$1" "$2"; }

# --- the game and its release ----------------------------------------------------
GAMES=$WORK/games
log "writing the game: $PACKS packs of $PACK_MIB MiB, $SMALL small files, three versions"
python3 "$ROOT/bench/chunks/make_chunk_game.py" game "$GAMES/$OLDEST" 1 --packs "$PACKS" \
  --pack-size $((PACK_MIB << 20)) --small "$SMALL" --client "$STANDIN"
python3 "$ROOT/bench/chunks/make_chunk_game.py" edit "$GAMES/$OLDEST" "$GAMES/$MIDDLE" 2 --changed-out "$WORK/changed-2"
python3 "$ROOT/bench/chunks/make_chunk_game.py" edit "$GAMES/$MIDDLE" "$GAMES/$NEWEST" 3 --changed-out "$WORK/changed-3"
BOUND=$(cat "$WORK/changed-2" "$WORK/changed-3" | zstd -15 -q -c | wc -c)
CHANGED=$(($(stat -c %s "$WORK/changed-2") + $(stat -c %s "$WORK/changed-3")))
rm -f "$WORK/changed-2" "$WORK/changed-3"

WWW=$WORK/www
log "writing the release with --chunked"
started=$(date +%s)
"$BUILDER" --out "$WWW/release" --chunked \
  --game "$OLDEST" "$GAMES/$OLDEST" --game "$MIDDLE" "$GAMES/$MIDDLE" --game "$NEWEST" "$GAMES/$NEWEST" \
  >"$WORK/builder.out" 2>&1 || { log "the release builder failed"; tail -5 "$WORK/builder.out" >&2; exit 1; }
log "release written in $(($(date +%s) - started)) s"
# Only the newest version's top-folder names are needed from here on.
rm -rf "${GAMES:?}/$OLDEST" "${GAMES:?}/$MIDDLE"
PATCHES=("tessaria-$OLDEST-to-$MIDDLE-patch.zip" "tessaria-$MIDDLE-to-$NEWEST-patch.zip")
PATCH_BYTES=0
for f in "${PATCHES[@]}"; do
  [ -f "$WWW/release/$f" ] || { log "the release lacks $f"; exit 1; }
  PATCH_BYTES=$((PATCH_BYTES + $(stat -c %s "$WWW/release/$f")))
done
MANIFEST=chunks/tessaria-$OLDEST.manifest
[ -f "$WWW/release/$MANIFEST" ] || { log "the release lacks $MANIFEST"; exit 1; }

# The same release without its manifests offered: every file linked, the
# server version archive rewritten with serverver.dat less its "Chunks" and
# "ChunkPages" children.
mkdir -p "$WWW/patches" "$WORK/patches"
for f in "$WWW/release"/*; do
  [ "$(basename "$f")" = serverBQ.zip ] || ln -s "../release/$(basename "$f")" "$WWW/patches/"
done
python3 -m zipfile -e "$WWW/release/serverBQ.zip" "$WORK/patches/archive"
"$RESSCRIPT" decipher "$WORK/patches/archive/serverver.dat" "$WORK/patches/serverver.txt"
python3 - "$WORK/patches/serverver.txt" <<'EOF'
import re, sys
path = sys.argv[1]
text = open(path, "rb").read().decode("latin-1")
# Each child and everything in it: its lines up to the brace that closes it.
for child in ("Chunks", "ChunkPages"):
    text, count = re.subn(r"(?ms)^([ \t]*)Object %s = \d+\r?\n\1\{.*?^\1\}[ \t]*(?:\r?\n|\Z)" % child, "", text)
    if count != 1:
        sys.exit("no single %s child in %s" % (child, path))
plain = text
if "Object Chunk" in plain:
    sys.exit("a chunk child left in %s" % path)
open(path, "wb").write(plain.encode("latin-1"))
EOF
"$RESSCRIPT" encipher "$WORK/patches/serverver.txt" "$WORK/patches/archive/serverver.dat"
(cd "$WORK/patches/archive" && python3 -m zipfile -c "$WWW/patches/serverBQ.zip" ./*)

# --- servers and Wine ----------------------------------------------------------------
STATS_PORT=$(free_port)
start_server stats_collector "$STATS_PORT" python3 "$ROOT/testenv/stats_collector.py" "$STATS_PORT"
COLLECTOR=http://127.0.0.1:$STATS_PORT/tessaria
PORT=$(free_port)
start_server nginx "$PORT" bash "$ROOT/testenv/nginx-serve.sh" "$PORT" "$WWW" "$WORK/nginx"
ACCESS_LOG=$WORK/nginx/access.log
PROXY_PORT=$(free_port)
start_server latency_proxy "$PROXY_PORT" python3 "$ROOT/testenv/latency_proxy.py" "$PROXY_PORT" "$PORT" \
  --rtt-ms "$LATENCY_MS" --rate-kib "$RATE_KIB"
declare -A URL=([loopback]=http://127.0.0.1:$PORT [proxy]=http://127.0.0.1:$PROXY_PORT)
start_bench_harness
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8
export TESSARIA_VOXAPC_LIFETIME_MS=300

# 1.0.0.1 as an installer leaves it; every run starts from a copy.
INSTALLED=$WORK/installed
python3 -m zipfile -e "$WWW/release/tessaria-0.0.0.0-to-$OLDEST-firstpatch.zip" "$INSTALLED"
ini "$INSTALLED/configbase.ini" "CurVer=$OLDEST" "FIRST_PATCH_BQ=" "SERVERVER_FILENAME_URL_BQ=serverBQ.zip" \
  "STATS_URL_DOMESTIC=$COLLECTOR" "STATS_URL_INTERNAL=$COLLECTOR" "STATS_URL_OVERSEAS=$COLLECTOR"
cp "$INSTALLED/configbase.ini" "$INSTALLED/gameconfig.ini"

# fetched <first log line>: the bytes nginx sent since, by kind.
fetched() {
  tail -n +"$1" "$ACCESS_LOG" | python3 -c '
import re, sys
kinds = {"manifests": 0, "ranges": 0, "patches": 0, "list": 0, "other": 0}
requests = {kind: 0 for kind in kinds}
for line in sys.stdin:
    match = re.search(r"\"GET /[^/ ]+/([^ ?]*)\S* HTTP/[\d.]+\" (\d+) (\d+)", line)
    if not match:
        continue
    path, sent = match.group(1), int(match.group(3))
    if path.endswith((".manifest", ".pages", ".root")):
        kind = "manifests"
    elif path.endswith(".pack"):
        kind = "ranges"
    elif path.endswith("-patch.zip") or path.endswith("-patch.7z"):
        kind = "patches"
    elif path == "md5filesdata.dat":
        kind = "list"
    else:
        kind = "other"
    kinds[kind] += sent
    requests[kind] += 1
print(" ".join("%s=%d" % item for item in kinds.items()),
      " ".join("%s_requests=%d" % item for item in requests.items()))'
}
# chunked_phases <host output>: fetch (the first text to the first text of
# the rebuild), rebuild (to "unpatchend"), scan (to the game's start), in ms.
chunked_phases() {
  python3 - "$1" <<'EOF'
import re, sys
first = rebuild = unpatched = end = None
for raw in open(sys.argv[1], encoding="utf-8", errors="replace"):
    match = re.match(r"^(\d+) (.*)$", raw.rstrip("\r\n"))
    if not match:
        continue
    ms, rest = int(match.group(1)), match.group(2)
    if rest.startswith("text: "):
        text = rest[len("text: "):]
        if first is None and text:
            first = ms
        if rebuild is None and text.startswith("正在更新文件... "):
            rebuild = ms
        if unpatched is None and text == "unpatchend":
            unpatched = ms
        if text in ("启动游戏", "start game", "updateend") and end is None:
            end = ms
    elif rest.startswith("the engine hid the host window") and end is None:
        end = ms
if None in (first, rebuild, unpatched, end):
    sys.exit("%s: not a whole chunked update" % sys.argv[1])
print("fetch=%d rebuild=%d scan=%d" % (rebuild - first, unpatched - rebuild, end - unpatched))
EOF
}

declare -A fig
# run <name> <network> <served folder> [kept]: the host on a fresh copy of
# 1.0.0.1 from <served folder> over <network>; with "kept", the game folder
# holds the installed version's manifest as a chunked update leaves it.
run() {
  local name=$1 net=$2 served=$3 out=$WORK/$1.host.txt game=$WORK/game first watch phases
  rm -rf "$game"
  cp -a "$INSTALLED" "$game"
  if [ "${4:-}" = kept ]; then
    mkdir -p "$game/update"
    cp "$WWW/release/$MANIFEST" "$game/update/installed.chunks"
  fi
  ini "$game/configload.ini" "SERVERVER_FILENAME_URL=${URL[$net]}/$served/" \
    "SERVERVER_FILENAME_URL2=${URL[$net]}/$served/"
  first=$(($(wc -l <"$ACCESS_LOG") + 1))
  run_watched_host "$name" "$game" "$out" || return 1
  if [[ $served == release ]]; then
    phases="check=$(field "$phases" check) $(chunked_phases "$out") total=$(field "$phases" total)"
    grep -aq "chunked update done: $NEWEST recorded" "$game/Launch.log" ||
      { log "$name: the update did not take the chunked path"; grep -a chunked "$game/Launch.log" >&2; return 1; }
  elif grep -aq "chunked path" "$game/Launch.log"; then
    log "$name: the patch run saw the manifests"; return 1
  fi
  python3 "$ROOT/bench/check_game_folder.py" "$game" "$GAMES/$NEWEST" "$WWW/release/md5filesdata.dat" "$NEWEST" \
    >/dev/null || { log "$name: the game folder is not $NEWEST as listed"; return 1; }
  fig[$name.bytes]=$(fetched "$first")
  fig[$name.phases]=$phases
  fig[$name.rss]=$(field "$watch" peak_rss)
  log "$name: $phases; $watch; ${fig[$name.bytes]}; game folder checked"
  rm -rf "$game"
}

run chunked loopback release
run patches loopback patches
run chunked_proxy proxy release
run patches_proxy proxy patches
run chunked_kept loopback release kept

# --- figures ------------------------------------------------------------------------
sum_of() { local b=$1 s=0 k; shift; for k in "$@"; do s=$((s + $(field "$b" "$k"))); done; echo "$s"; }
echo
echo "Results ($(date -u '+%Y-%m-%d %H:%M UTC'); load: $(uptime | sed 's/.*load average: //'))"
echo "game: $PACKS packs of $PACK_MIB MiB, $SMALL small files; update $OLDEST -> $NEWEST"
echo "lower bound: $(mib "$CHANGED") MiB really changed in the two steps, $(mib "$BOUND") MiB compressed (zstd -15)"
echo "patches of the two steps: $(mib "$PATCH_BYTES") MiB"
printf '  %-14s %9s %9s %9s %9s %9s %10s %10s %9s\n' run manifests ranges patches list other "total ms" "peak MiB" phases
for name in chunked chunked_kept chunked_proxy patches patches_proxy; do
  [ -n "${fig[$name.bytes]:-}" ] || continue
  b=${fig[$name.bytes]}
  printf '  %-14s %9s %9s %9s %9s %9s %10s %10s  %s\n' "$name" "$(mib "$(field "$b" manifests)")" \
    "$(mib "$(field "$b" ranges)")" "$(mib "$(field "$b" patches)")" "$(mib "$(field "$b" list)")" \
    "$(mib "$(field "$b" other)")" "$(field "${fig[$name.phases]}" total)" "$(mib "${fig[$name.rss]}")" \
    "${fig[$name.phases]}"
done
echo "targets:"
for name in chunked chunked_kept; do
  [ -n "${fig[$name.bytes]:-}" ] || continue
  b=${fig[$name.bytes]}
  chunked_bytes=$(sum_of "$b" manifests ranges)
  r=$(ratio "$chunked_bytes" "$BOUND")
  verdict "$name" "$(le "$r" 1.5)" "$name: manifests + ranges $(mib "$chunked_bytes") MiB = $r x the lower bound (target <= 1.5)"
  share=$(python3 -c "import sys; print('%.1f' % (100.0 * int(sys.argv[1]) / int(sys.argv[2])))" "$chunked_bytes" \
    "$(field "${fig[patches.bytes]}" patches)")
  verdict "$name" "$(le "$share" 10)" "$name: $share % of the patches the patch path fetched (target <= 10 %)"
done
t_chunked=$(field "${fig[chunked.phases]}" total) t_patches=$(field "${fig[patches.phases]}" total)
verdict time "$(le "$t_chunked" "$t_patches")" \
  "update time on loopback: chunked $t_chunked ms, patches $t_patches ms (target: chunked <= patches)"
t_chunked=$(field "${fig[chunked_proxy.phases]}" total) t_patches=$(field "${fig[patches_proxy.phases]}" total)
verdict time "$(le "$((2 * t_chunked))" "$t_patches")" \
  "update time through the proxy ($RATE_KIB KiB/s, $LATENCY_MS ms): chunked $t_chunked ms, patches $t_patches ms (target: chunked <= half)"
for name in chunked chunked_kept chunked_proxy; do
  [ -n "${fig[$name.rss]:-}" ] || continue
  verdict rss "$(le "${fig[$name.rss]}" "$((RSS_TARGET - 1))")" \
    "engine peak resident set, $name: $(mib "${fig[$name.rss]}") MiB (target < 64 MiB)"
done
if [ "$misses" -gt 0 ]; then
  echo "$misses target(s) not met"
  exit 1
fi
echo "every target met"
