#!/usr/bin/env bash
# The test command: installs what is missing, builds the dependencies (cached),
# builds the Windows tree and the native sanitizer tree, starts the Wine
# harness and runs every test of both trees in one CTest run.
#
#   bash scripts/test.sh [ctest arguments...]      e.g. -R json -L display
#
# Environment: TESSARIA_BUILD_DIR (default ./build), JOBS.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${TESSARIA_BUILD_DIR:-$ROOT/build}" && cd "${TESSARIA_BUILD_DIR:-$ROOT/build}" && pwd)
JOBS=${JOBS:-$(nproc)}

bash "$ROOT/scripts/install-system.sh"
bash "$ROOT/scripts/build.sh" "$BUILD"

# One CTest run over both trees, so its summary is the last line printed.
cat >"$BUILD/CTestTestfile.cmake" <<CT
subdirs("native" "win" "fuzz")
CT

STATE="$BUILD/harness"
PREFIX="$BUILD/win/wineprefix"
stop_harness() { bash "$ROOT/scripts/harness.sh" stop "$STATE" "$PREFIX" >/dev/null 2>&1 || true; }
trap stop_harness EXIT
trap 'exit 130' INT TERM  # through the EXIT trap: the harness is stopped
eval "$(bash "$ROOT/scripts/harness.sh" start "$STATE" "$PREFIX")"

cd "$BUILD"
ctest --output-on-failure --timeout 300 -j"$JOBS" "$@"
