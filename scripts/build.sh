#!/usr/bin/env bash
# Builds both trees: <build>/win (i686 MinGW, every target) and <build>/native
# (host GCC with the sanitizers, the portable libraries and their tests) and
# <build>/fuzz (clang, the libFuzzer targets of the portable libraries).
#
#   bash scripts/build.sh [--demo] [build-dir]
#
# --demo builds only what scripts/run.sh runs: the launcher, the engine, the
# skin DLL, the launcher's images and the game stand-in of the Windows tree,
# the release builder and the statistics service of the native tree; no test
# program, no fuzz tree. The test command builds the rest later and reuses
# what the demo built.
set -euo pipefail

DEMO=
if [ "${1:-}" = --demo ]; then
  DEMO=1
  shift
fi
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
# What the demo runs, per tree.
DEMO_WIN_TARGETS=(Pebblet start Veneer pebblet_pluginres voxapc)
DEMO_NATIVE_TARGETS=(release-builder statistics-service)
DEPS=$(bash "$ROOT/scripts/build-deps.sh" | tail -n1)

if [ ! -f "$BUILD/win/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD/win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIA_DEPS="$DEPS" >/dev/null
else
  cmake "$BUILD/win" -DTESSARIA_DEPS="$DEPS" >/dev/null
fi
if [ -n "$DEMO" ]; then
  cmake --build "$BUILD/win" --target "${DEMO_WIN_TARGETS[@]}"
else
  cmake --build "$BUILD/win"
fi

if [ ! -f "$BUILD/native/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
if [ -n "$DEMO" ]; then
  cmake --build "$BUILD/native" --target "${DEMO_NATIVE_TARGETS[@]}"
  exit 0
fi
cmake --build "$BUILD/native"

# The fuzz tree: clang with libFuzzer, only the portable libraries and the fuzz targets.
if [ ! -f "$BUILD/fuzz/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARIA_FUZZ=ON >/dev/null
fi
cmake --build "$BUILD/fuzz"
