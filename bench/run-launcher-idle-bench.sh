#!/usr/bin/env bash
# Benchmark of the launcher under Wine. Two figures:
#
#  - start to first painted splash: Pebblet.exe started in a game folder
#    without start.tsa (so that the splash stays up instead of giving way to
#    the progress view at once), until a window of it is shown and the pixel
#    at the centre of the screen (where the splash is centred) is no longer
#    black; polled every ~20 ms plus the time of a pixel read (~60 ms), so the
#    figure is good to about a tenth of a second;
#  - CPU while waiting for the game window: Pebblet.exe updates a small sample
#    game served by nginx on 127.0.0.1, starts the game stand-in and hides;
#    while the stand-in's window stays up the launcher only watches for it
#    (and lets the engine run) on its timer: user + system time of the
#    launcher's process over 30 s (from /proc), as a share of one core.
#
#   bash bench/run-launcher-idle-bench.sh [build-dir]     (default: <repo>/build)
#
# TESSARIA_BENCH_REPEAT runs (default 2); every figure of every run is
# printed, then the best. Everything started here (nginx, the launcher, the
# stand-in, the Wine harness) is stopped by its pid; the work folder under
# TMPDIR is removed.
set -euo pipefail

log() { printf '[launcher-bench] %s\n' "$*" >&2; }

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)
REPEAT=${TESSARIA_BENCH_REPEAT:-2}
IDLE_SECONDS=30

if [ ! -f "$BUILD/win/build.ninja" ] || [ ! -f "$BUILD/native/build.ninja" ]; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake --build "$BUILD/win" --target Pebblet start voxapc pebblet_pluginres
cmake --build "$BUILD/native" --target release-builder
LAUNCHER_DIR=$BUILD/win/launcher
ENGINE=$BUILD/win/engine/start.tsa
STANDIN=$BUILD/win/testenv/game-standin/voxapc.exe
BUILDER=$BUILD/native/tools/release-builder/release-builder

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaria-launcher-bench.XXXXXX")
STATE=$WORK/harness
PREFIX=$BUILD/win/wineprefix
nginx_pid= launcher_pid= harness_started=
cleanup() {
  local pid _
  for pid in $launcher_pid $nginx_pid; do
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  if [ -n "$harness_started" ]; then bash "$ROOT/scripts/harness.sh" stop "$STATE" "$PREFIX" || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

ini() {  # ini <file> <key=value>...: an [OPTION] section with CR LF line ends
  local file=$1
  shift
  { printf '[OPTION]\r\n'; printf '%s\r\n' "$@"; } >"$file"
}
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

log "sample game and its release"
python3 "$ROOT/tools/release-builder/sample_game.py" "$WORK/games" "$STANDIN" --resource-kib 16 >/dev/null
"$BUILDER" --out "$WORK/release" --game 1.0.0.1 "$WORK/games/1.0.0.1" --game 1.0.0.2 "$WORK/games/1.0.0.2" \
  --game 1.0.0.3 "$WORK/games/1.0.0.3" >/dev/null
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
bash "$ROOT/testenv/nginx-serve.sh" "$port" "$WORK/release" "$WORK/nginx" >"$WORK/nginx.out" 2>&1 </dev/null &
nginx_pid=$!
for _ in $(seq 1 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done

eval "$(bash "$ROOT/scripts/harness.sh" start "$STATE" "$PREFIX")"
harness_started=1
read -r screen_w screen_h < <(xdotool getdisplaygeometry)
centre="1x1+$((screen_w / 2))+$((screen_h / 2))"
centre_lit() { [ "$(import -window root -crop "$centre" -depth 8 txt:- 2>/dev/null | grep -c '#000000')" -eq 0 ]; }

paint_ms=() idle_pct=()
for run in $(seq 1 "$REPEAT"); do
  game=$WORK/game-$run
  mkdir -p "$game"
  python3 -m zipfile -e "$WORK/release/tessaria-0.0.0.0-to-1.0.0.1-firstpatch.zip" "$game"
  ini "$game/configbase.ini" "CurVer=1.0.0.1" "FIRST_PATCH_BQ=" "SERVERVER_FILENAME_URL_BQ=serverBQ.zip"
  ini "$game/configload.ini" "SERVERVER_FILENAME_URL=http://127.0.0.1:$port/" \
    "SERVERVER_FILENAME_URL2=http://127.0.0.1:$port/"
  cp "$LAUNCHER_DIR/Pebblet.exe" "$ENGINE" "$STANDIN" "$game/"
  cp -r "$LAUNCHER_DIR/pluginres" "$game/"

  # The splash, in a copy of the folder without the engine.
  splash=$WORK/splash-$run
  mkdir -p "$splash"
  cp "$game/configbase.ini" "$LAUNCHER_DIR/Pebblet.exe" "$splash/"
  cp -r "$LAUNCHER_DIR/pluginres" "$splash/"
  start=$(now_ms)
  ( cd "$splash" && WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8 \
      exec wine Pebblet.exe ) >"$splash/wine.out" 2>&1 &
  launcher_pid=$!
  painted=
  for _ in $(seq 1 500); do
    if xdotool search --onlyvisible --classname pebblet.exe >/dev/null 2>&1 && centre_lit; then
      painted=$(( $(now_ms) - start ))
      break
    fi
    sleep 0.02
  done
  [ -n "$painted" ] || { log "run $run: no splash painted"; exit 1; }
  kill "$launcher_pid" 2>/dev/null || true
  wait "$launcher_pid" 2>/dev/null || true
  launcher_pid=

  ( cd "$game" && WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8 TESSARIA_VOXAPC_LIFETIME_MS=$(( (IDLE_SECONDS + 20) * 1000 )) \
      exec wine Pebblet.exe ) >"$game/wine.out" 2>&1 &
  launcher_pid=$!
  # The game runs once its command line is written and its window shows.
  for _ in $(seq 1 1200); do
    [ -f "$game/voxapc.cmdline" ] && xdotool search --onlyvisible --classname voxapc.exe >/dev/null 2>&1 && break
    sleep 0.1
  done
  [ -f "$game/voxapc.cmdline" ] || { log "run $run: the game was not started"; exit 1; }
  sleep 2  # the engine's last statistics post after the start
  before=$(cpu_ticks "$launcher_pid")
  sleep "$IDLE_SECONDS"
  kill -0 "$launcher_pid" 2>/dev/null || { log "run $run: the launcher ended while the game window was up"; exit 1; }
  after=$(cpu_ticks "$launcher_pid")
  pct=$(python3 -c "print(f'{($after - $before) / $(getconf CLK_TCK) / $IDLE_SECONDS * 100:.2f}')")
  log "run $run: first painted splash after $painted ms; CPU while waiting ${pct} % of a core"
  paint_ms+=("$painted")
  idle_pct+=("$pct")
  # The stand-in closes on its signal file; the launcher then ends by itself.
  : >"$game/voxapc.quit"
  for _ in $(seq 1 300); do kill -0 "$launcher_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$launcher_pid" 2>/dev/null || true
  launcher_pid=
done
best_paint=$(printf '%s\n' "${paint_ms[@]}" | sort -n | head -1)
best_idle=$(printf '%s\n' "${idle_pct[@]}" | sort -g | head -1)
echo "start to first painted splash: best ${best_paint} ms (runs: ${paint_ms[*]})"
echo "CPU while waiting for the game window (${IDLE_SECONDS} s): best ${best_idle} % of a core (runs: ${idle_pct[*]})"
