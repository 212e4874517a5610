#!/usr/bin/env bash
# Builds both trees: <build>/win (i686 MinGW, every target) and <build>/native
# (host GCC with the sanitizers, the portable libraries and their tests) and
# <build>/fuzz (clang, the libFuzzer targets of the portable libraries).
#
#   bash scripts/build.sh [build-dir]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-$ROOT/build}
DEPS=$(bash "$ROOT/scripts/build-deps.sh" | tail -n1)

if [ ! -f "$BUILD/win/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD/win" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIA_DEPS="$DEPS" >/dev/null
else
  cmake "$BUILD/win" -DTESSARIA_DEPS="$DEPS" >/dev/null
fi
cmake --build "$BUILD/win"

if [ ! -f "$BUILD/native/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD/native" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
fi
cmake --build "$BUILD/native"

# The fuzz tree: clang with libFuzzer, only the portable libraries and the fuzz targets.
if [ ! -f "$BUILD/fuzz/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARIA_FUZZ=ON >/dev/null
fi
cmake --build "$BUILD/fuzz"
