#!/usr/bin/env bash
# The test command: installs what is missing, builds the dependencies (cached),
# builds the Windows tree and the native sanitizer tree, starts the Wine
# harness and runs every test of both trees in one CTest run.
#
#   bash scripts/test.sh [ctest arguments...]      e.g. -R json -L display
#
# Environment: TESSARIA_BUILD_DIR (default ./build), JOBS.
#
# The tests run in a network namespace that has only the loopback interface,
# so nothing a test does can reach another machine: after the build, the
# command runs itself again inside one (TESSARIA_NETWORK_ISOLATED=1 marks that
# second stage). The harness is started in there too: Wine makes its sockets
# in the wineserver, so a wineserver outside the namespace would connect the
# tests to the machine's network and not to the local servers that CTest
# starts inside it.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${TESSARIA_BUILD_DIR:-$ROOT/build}" && cd "${TESSARIA_BUILD_DIR:-$ROOT/build}" && pwd)
JOBS=${JOBS:-$(nproc)}

can_isolate() {
  [ "$(id -u)" = 0 ] && command -v unshare >/dev/null && command -v ip >/dev/null && unshare -n true 2>/dev/null
}

if [ "${TESSARIA_NETWORK_ISOLATED:-}" != 1 ]; then
  bash "$ROOT/scripts/install-system.sh"
  bash "$ROOT/scripts/build.sh" "$BUILD"

  # One CTest run over both trees, so its summary is the last line printed.
  cat >"$BUILD/CTestTestfile.cmake" <<CT
subdirs("native" "win" "fuzz")
CT

  if can_isolate; then
    echo "[test] the tests run in a network namespace with only the loopback interface" >&2
    export TESSARIA_BUILD_DIR="$BUILD" TESSARIA_NETWORK_ISOLATED=1 JOBS
    exec unshare -n bash -c 'ip link set lo up && exec bash "$@"' bash "$ROOT/scripts/test.sh" "$@"
  fi
  echo "[test] network namespaces are not available here (unshare -n needs root): the tests run with the machine's network" >&2
fi

STATE="$BUILD/harness"
PREFIX="$BUILD/win/wineprefix"
stop_harness() { bash "$ROOT/scripts/harness.sh" stop "$STATE" "$PREFIX" >/dev/null 2>&1 || true; }
trap stop_harness EXIT
trap 'exit 130' INT TERM  # through the EXIT trap: the harness is stopped
eval "$(bash "$ROOT/scripts/harness.sh" start "$STATE" "$PREFIX")"

cd "$BUILD"
# The launcher watches for the game's window by its class, across every
# process of the wineserver: the game stand-ins that other tests start at the
# same time get a class of their own, and the launcher's tests ask for the
# real one (testenv/game-standin/standin_options.h).
export TESSARIA_VOXAPC_WINDOW=unwatched
# A test that fails is run once more, and passes only if the second run does:
# a rare crash inside Wine under load must not sink a whole run. Every such
# test is named at the end, so a flaky test stays visible.
OUTPUT="$BUILD/ctest-output.log"
repeat=(--repeat until-pass:2)
case " $* " in *" --repeat "*) repeat=() ;; esac  # the caller's own choice wins
set +e
ctest --output-on-failure --timeout 300 -j"$JOBS" "${repeat[@]}" "$@" 2>&1 | tee "$OUTPUT"
status=${PIPESTATUS[0]}
set -e
retried=$(grep -oE 'Test +#[0-9]+: [^ ]+ \.+\*\*\*(Failed|Timeout|Exception)' "$OUTPUT" | sed -E 's/Test +#[0-9]+: ([^ ]+) .*/\1/' | sort -u || true)
if [ -n "$retried" ]; then
  echo "[test] these tests failed once and were run again (the final result above counts the second run):" >&2
  printf '  %s\n' $retried >&2
fi
exit "$status"
