# The programs of the benchmarks that run the real engine (sourced; the script
# sets ROOT and BUILD and defines log first):
#
#   source "$ROOT/bench/bench_engine_tools.sh" <native tree>
#
# builds what is missing and sets HOST (engine-host.exe beside start.tsa),
# STANDIN (the game stand-in voxapc.exe), BUILDER (release-builder) and
# RESSCRIPT (resscript-tool). <native tree> is "native" (the test tree, with
# the sanitizers) or "native-release" (optimised, without them: the builder
# as operators run it, for benchmarks that measure it).
# shellcheck shell=bash

if [ ! -f "$BUILD/win/build.ninja" ] || { [ "$1" = native ] && [ ! -f "$BUILD/native/build.ninja" ]; }; then
  bash "$ROOT/scripts/build.sh" "$BUILD"
fi
cmake --build "$BUILD/win" --target engine-host voxapc
if [ ! -f "$BUILD/$1/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD/$1" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARIA_SANITIZE=OFF >/dev/null
fi
cmake --build "$BUILD/$1" --target release-builder resscript-tool
HOST=$BUILD/win/tools/engine-host/engine-host.exe
STANDIN=$BUILD/win/testenv/game-standin/voxapc.exe
BUILDER=$BUILD/$1/tools/release-builder/release-builder
RESSCRIPT=$BUILD/$1/tools/resscript-tool/resscript-tool
for f in "$HOST" "$BUILD/win/tools/engine-host/start.tsa" "$STANDIN" "$BUILDER" "$RESSCRIPT"; do
  [ -f "$f" ] || { log "missing $f"; exit 1; }
done

# run_watched_host <name> <game folder> <output file>: the engine host on the
# game folder (its configload.ini names the server) within HOST_LIMIT_MS, its
# peak resident set and the folder's disk watched (bench/watch_run.py);
# checks its exit code and the game's start. Sets `watch` (watch_run.py's
# figures) and `phases` (bench/flow_phases.py's); returns 1, saying why, when
# the run failed.
run_watched_host() {
  local name=$1 game=$2 out=$3 rc=0 pid _
  rm -f "$game/voxapc.cmdline"
  (cd "$game" && exec wine "$HOST" --data "baseinfo=YmVuY2g*" --timestamps --time-limit "$HOST_LIMIT_MS" \
    >"$out" 2>"$WORK/$name.host.err") &
  pid=$!
  watch=$(python3 "$ROOT/bench/watch_run.py" engine-host.exe "$PREFIX" "$game" "$pid" "$((HOST_LIMIT_MS / 1000 + 60))")
  wait "$pid" || rc=$?
  if [ "$rc" -ne 0 ]; then
    log "$name: the engine host ended with exit code $rc"; tr -d '\r' <"$out" | tail -5 >&2; return 1
  fi
  for _ in $(seq 1 100); do [ -f "$game/voxapc.cmdline" ] && break; sleep 0.1; done
  [ -f "$game/voxapc.cmdline" ] || { log "$name: the game stand-in did not start"; return 1; }
  phases=$(python3 "$ROOT/bench/flow_phases.py" "$out")
}
