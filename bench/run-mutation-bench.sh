#!/usr/bin/env bash
# Byte-level mutations of real patches fed to the engine's archive readers
# under Wine: the archives of every archive tool (the readers' name fixtures)
# and the sample release's zip and 7z steps; then deletion lists applied by the
# engine. Reports per archive how many
# mutated copies extracted or were refused, and any crash, hang (past the time
# bound) or file written outside the game folder.
#
#   bash bench/run-mutation-bench.sh [build dir] [cases per archive]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
COUNT=${2:-300}
WIN=$BUILD/win
PROGRAM=$WIN/bench/mutate_archives.exe
WORK=$WIN/bench/mutation-work
FIXTURES=$WIN/engine/archive/archive_name_fixtures
RELEASE=$WIN/tools/release-builder/e2e-work/release
[ -x "$PROGRAM" ] || { echo "build the Windows tree first ($PROGRAM missing)" >&2; exit 1; }

inputs=("$FIXTURES"/names-*.zip "$FIXTURES"/names-*.7z)
for f in "$RELEASE"/tessaria-*.zip "$RELEASE"/tessaria-*.7z; do [ -f "$f" ] && inputs+=("$f"); done

# Wine sees the build host's files under drive Z:.
winpath() { local p=${1//\//\\}; echo "Z:$p"; }
# The benchmarks' own Wine prefix, never the test prefix of the tree: a
# wineserver started here, outside the test command's network namespace, would
# serve the tests' programs too and take their sockets out of the namespace.
PREFIX=$BUILD/bench-wineprefix
bash "$ROOT/scripts/harness.sh" prefix "$PREFIX"
BENCH_WINE=(env WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8 wine)

status=0
seed=1
for input in "${inputs[@]}"; do
  rm -rf "$WORK"
  log=$(mktemp)
  rc=0
  # A case takes milliseconds: a whole archive's run past 10 minutes is a hang.
  timeout 600 "${BENCH_WINE[@]}" "$PROGRAM" "$(winpath "$input")" "$COUNT" "$seed" "$(winpath "$WORK")" >"$log" 2>&1 ||
    rc=$?
  summary=$(grep '^summary' "$log" || true)
  if [ -z "$summary" ]; then
    echo "$(basename "$input"): no summary (exit code $rc: crash or hang); last case: $(tail -n1 "$log")"
    status=1
  else
    echo "$(basename "$input"): ${summary#summary * }"
    grep -q 'WROTE-OUTSIDE' "$log" && { grep 'WROTE-OUTSIDE' "$log" | head -5; status=1; }
  fi
  rm -f "$log"
  seed=$((seed + 1))
done
# The lists, each mutated COUNT * 3 times in one program:
#   deletion lists naming game files and, as a hostile server would, files
#   outside the game folder (the outside file must survive);
#   version scripts ("serverver.dat", seeded with the release builder's own
#   output) read by the patch list;
#   checksum lists scanned by the resource update.
# run_lists <label> <program> <args...>
run_lists() {
  local label=$1 program=$2 log rc=0 summary
  shift 2
  rm -rf "$WORK"
  log=$(mktemp)
  timeout 900 "${BENCH_WINE[@]}" "$WIN/bench/$program.exe" "$@" >"$log" 2>/dev/null || rc=$?
  summary=$(grep '^summary' "$log" || true)
  if [ -z "$summary" ]; then
    echo "$label: no summary (exit code $rc: crash or hang); last case: $(tail -n1 "$log")"
    status=1
  else
    echo "${summary#summary }"
    [ "$rc" -eq 0 ] || { grep -E 'OUTSIDE' "$log" | head -5; status=1; }
  fi
  rm -f "$log"
}
run_lists "deletion lists" mutate_deletion_lists "$((COUNT * 3))" "$seed" "$(winpath "$WORK")"
run_lists "server scripts" mutate_server_scripts "$((COUNT * 3))" "$((seed + 1))" "$(winpath "$WORK")"
run_lists "checksum lists" mutate_checksum_lists "$((COUNT * 3))" "$((seed + 2))" "$(winpath "$WORK")"
rm -rf "$WORK"
exit $status
