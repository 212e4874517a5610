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
