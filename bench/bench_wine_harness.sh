# The Wine set-up of the benchmarks that run our programs under Wine
# (sourced; the script sets ROOT and BUILD first):
#
#   source "$ROOT/bench/bench_wine_harness.sh" <name>
#
# makes a temporary work folder WORK under TMPDIR ("tessaria-<name>-bench.*"),
# starts the Wine harness (scripts/harness.sh: Xvfb when there is no display,
# a persistent wineserver) on the benchmarks' own prefix, exports Wine's
# environment (code page 936), and at exit stops the harness by its pids and
# removes WORK.
# shellcheck shell=bash

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaria-$1-bench.XXXXXX")
STATE=$WORK/harness
PREFIX=$BUILD/bench-wineprefix
cleanup() {
  bash "$ROOT/scripts/harness.sh" stop "$STATE" "$PREFIX" || true
  rm -rf "$WORK"
}
trap cleanup EXIT

eval "$(bash "$ROOT/scripts/harness.sh" start "$STATE" "$PREFIX")"
export WINEPREFIX=$PREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8
