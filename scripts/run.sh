#!/usr/bin/env bash
# The main job: an update of a sample game against local servers.
#
# Installs what is missing and builds both trees, then: builds a sample game in
# three versions and its release with the release builder, serves the release
# with nginx and the statistics collector on free ports of 127.0.0.1, installs
# the oldest version into a fresh folder configured for those servers, and runs
# the engine (start.tsa) in the headless host under Wine with the GBK code page.
# The progress scrolls by, the game stand-in starts with the parameter text,
# and a summary says what was updated. Every process started here is stopped
# by its pid at the end, also on failure.
#
# Environment: TESSARIA_BUILD_DIR (default ./build), TESSARIA_DEMO_TIME_LIMIT_MS
# (how long the host may run, default 180000), TESSARIA_DEMO_RESOURCE_KIB
# (size of each sample resource file, default 512).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${TESSARIA_BUILD_DIR:-$ROOT/build}" && cd "${TESSARIA_BUILD_DIR:-$ROOT/build}" && pwd)
TIME_LIMIT_MS=${TESSARIA_DEMO_TIME_LIMIT_MS:-180000}
RESOURCE_KIB=${TESSARIA_DEMO_RESOURCE_KIB:-512}

bash "$ROOT/scripts/install-system.sh"
bash "$ROOT/scripts/build.sh" "$BUILD"

DEMO="$BUILD/demo"
STATE="$BUILD/demo-harness"
PREFIX="$BUILD/win/wineprefix"
BUILDER="$BUILD/native/tools/release-builder/release-builder"
HOST_DIR="$BUILD/win/tools/engine-host"
STANDIN="$BUILD/win/testenv/game-standin/voxapc.exe"

log() { printf '[run] %s\n' "$*"; }

server_pids=()
harness_started=
cleanup() {
  local pid i
  for pid in "${server_pids[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
    for i in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
  if [ -n "$harness_started" ]; then
    bash "$ROOT/scripts/harness.sh" stop "$STATE" "$PREFIX" >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }

wait_for_port() {
  local port=$1 name=$2 pid=$3 i
  for i in $(seq 1 150); do
    if python3 -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1',$port)))"; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || { log "$name ended at start-up"; return 1; }
    sleep 0.1
  done
  log "$name did not answer on port $port"
  return 1
}

# Starts a server in its own process group and records its pid.
start_server() {
  local name=$1 port=$2
  shift 2
  setsid "$@" >"$DEMO/$name.log" 2>&1 </dev/null &
  local pid=$!
  server_pids+=("$pid")
  wait_for_port "$port" "$name" "$pid" || { cat "$DEMO/$name.log" >&2; return 1; }
  log "$name on http://127.0.0.1:$port (pid $pid)"
}

ini() {  # ini <file> <key=value>... : an [OPTION] section with CR LF line ends
  local file=$1
  shift
  { printf '[OPTION]\r\n'; printf '%s\r\n' "$@"; } >"$file"
}

rm -rf "$DEMO"
mkdir -p "$DEMO"

log "building the sample game (1.0.0.1, 1.0.0.2, 1.0.0.3) and its release"
python3 "$ROOT/tools/release-builder/sample_game.py" "$DEMO/games" "$STANDIN" --resource-kib "$RESOURCE_KIB"
"$BUILDER" --out "$DEMO/release" \
  --game 1.0.0.1 "$DEMO/games/1.0.0.1" \
  --game 1.0.0.2 "$DEMO/games/1.0.0.2" \
  --game 1.0.0.3 "$DEMO/games/1.0.0.3" \
  --archive 1.0.0.3 7z

server_port=$(free_port)
start_server nginx "$server_port" bash "$ROOT/testenv/nginx-serve.sh" "$server_port" "$DEMO/release" "$DEMO/nginx-work"
stats_port=$(free_port)
start_server stats_collector "$stats_port" python3 "$ROOT/testenv/stats_collector.py" "$stats_port"
collector="http://127.0.0.1:$stats_port"

log "installing 1.0.0.1 into $DEMO/game"
GAME="$DEMO/game"
mkdir -p "$GAME"
python3 -m zipfile -e "$DEMO/release/tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip" "$GAME"
ini "$GAME/configbase.ini" \
  "CurVer=1.0.0.1" "FIRST_PATCH_BQ=" "SERVERVER_FILENAME_URL_BQ=serverBQ.zip" \
  "STATS_URL_DOMESTIC=$collector/tessaria" "STATS_URL_INTERNAL=$collector/tessaria" "STATS_URL_OVERSEAS=$collector/tessaria"
ini "$GAME/configload.ini" \
  "SERVERVER_FILENAME_URL=http://127.0.0.1:$server_port/" "SERVERVER_FILENAME_URL2=http://127.0.0.1:$server_port/"
cp "$HOST_DIR/start.tsa" "$HOST_DIR/engine-host.exe" "$STANDIN" "$GAME/"

eval "$(bash "$ROOT/scripts/harness.sh" start "$STATE" "$PREFIX")"
harness_started=1

log "running the engine on the game folder (time limit ${TIME_LIMIT_MS} ms)"
host_rc=0
(
  cd "$GAME"
  WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8 \
    TESSARIA_VOXAPC_LIFETIME_MS=3000 \
    wine engine-host.exe --data "baseinfo=ZGVtby1hY2NvdW50*" --time-limit "$TIME_LIMIT_MS" \
    2>"$DEMO/engine-host.stderr.log"
) || host_rc=$?
log "transfer details (libcurl) of the engine: $DEMO/engine-host.stderr.log"
case $host_rc in
  0) log "engine host: the engine started the game and hid its window" ;;
  2) log "engine host: time limit passed before the game was started" ;;
  3) log "engine host: the engine asked the host to quit" ;;
  *) log "engine host ended with exit code $host_rc" ;;
esac
sleep 1  # the last statistics post and the stand-in's command-line file
summary_rc=0
python3 "$ROOT/tools/release-builder/demo_summary.py" "$GAME" "$DEMO/games" "$collector" "$server_port" || summary_rc=$?
[ "$host_rc" -eq 0 ] && [ "$summary_rc" -eq 0 ]
