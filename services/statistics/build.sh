#!/usr/bin/env bash
# Builds the statistics service into a folder: the program (Go, from Debian's
# Go packages: no module download) and, beside it, the charting library's
# browser build installed from the npm registry at the version of
# package-lock.json (not committed; installed again only when the lock file
# changes).
#
#   build.sh <output folder>           -> <output>/tessaria-stats, <output>/chart.umd.js
#   build.sh --test <output folder> [go test arguments and packages...]
set -euo pipefail

HERE=$(cd "$(dirname "$0")" && pwd)
test_mode=
if [ "${1:-}" = "--test" ]; then test_mode=1; shift; fi
OUT=$(mkdir -p "$1" && cd "$1" && pwd)
shift

# Debian installs the Go libraries under /usr/share/gocode; building in GOPATH
# mode takes them from there and never fetches a module.
export GOPATH=/usr/share/gocode GO111MODULE=off GOFLAGS=-buildvcs=false
export GOCACHE=${GOCACHE:-${HOME:-/tmp}/.cache/go-build}
cd "$HERE"

if [ -n "$test_mode" ]; then
  exec go test -count=1 "$@"
fi

go build -trimpath -o "$OUT/tessaria-stats" .

npm_dir="$OUT/npm"
if ! cmp -s "$HERE/package-lock.json" "$npm_dir/package-lock.json" || [ ! -f "$npm_dir/node_modules/chart.js/dist/chart.umd.js" ]; then
  rm -rf "$npm_dir"
  mkdir -p "$npm_dir"
  cp "$HERE/package.json" "$HERE/package-lock.json" "$npm_dir/"
  (cd "$npm_dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
fi
cp "$npm_dir/node_modules/chart.js/dist/chart.umd.js" "$OUT/chart.umd.js"
