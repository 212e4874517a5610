#!/usr/bin/env bash
# Configures tests/layer_check once per case: the downward links and includes
# pass (also through a library outside the engine); a link up (also through
# a library outside the engine or inside a generator expression), a circle
# across folders or inside one, an include of a header above (also in angle
# brackets, or through ".."), one named from above engine/ and one not
# rooted at engine/ fail configuration, naming what is wrong. Then checks the includes of the engine's sources as they are now.
#
#   bash run.sh <engine-dir> <scratch-dir>
set -uo pipefail
ENGINE=$1
SCRATCH=$2
failures=0

expect() {  # expect <case> <pass|fail> [message part]
  local case=$1 want=$2 part=${3:-}
  rm -rf "$SCRATCH/$case"
  local output status
  output=$(cmake -S "$ENGINE/tests/layer_check" -B "$SCRATCH/$case" -DENGINE_DIR="$ENGINE" -DCASE="$case" 2>&1)
  status=$?
  if [ "$want" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL $case: configuration failed"; echo "$output"; failures=$((failures + 1)); return
  fi
  if [ "$want" = fail ] && [ $status -eq 0 ]; then
    echo "FAIL $case: configuration passed"; failures=$((failures + 1)); return
  fi
  # CMake wraps its messages: compared with the lines joined.
  if [ -n "$part" ] && ! tr -s ' \n' '  ' <<<"$output" | grep -qF "$part"; then
    echo "FAIL $case: no \"$part\" in:"; echo "$output"; failures=$((failures + 1)); return
  fi
  echo "ok   $case"
}

expect down pass
expect up fail "disk_lib (disk/) links status_lib of status/, which lies above it"
expect circle fail "disk_lib (disk/) links status_lib of status/, which lies above it"
expect up-through-outside fail "disk_lib (disk/) links status_lib of status/ (through outside_helper), which lies above it"
expect up-build-interface fail "disk_lib (disk/) links status_lib of status/, which lies above it"
expect same-folder-circle fail "links status_later, declared after it in status/"
expect include-up fail "game/upward.h includes a header of status/, which lies above game/"
expect include-unrooted fail "status/unrooted.h includes \"beside.h\": name it from engine/"
expect include-engine-root fail "game/rooted_above.h includes \"engine/module/engine_globals.h\": name it from engine/"
expect include-angle-up fail "game/angle.h includes a header of status/, which lies above game/"
expect include-dotdot fail "game/dotdot.h includes \"report/../module/engine_globals.h\": name it from engine/ without . or .."
if output=$(cmake -DENGINE_DIR="$ENGINE" -P "$ENGINE/cmake/CheckEngineIncludes.cmake" 2>&1); then
  echo "ok   the engine's includes"
else
  echo "FAIL the engine's includes:"; echo "$output"; failures=$((failures + 1))
fi
exit $((failures > 0))
