#!/usr/bin/env bash
# The chunk codec's measurement (docs/chunk-codec.md): builds
# bench_chunk_codecs with optimisation and without sanitizers against the
# host's zlib, liblzma and zstd (Debian's zlib1g-dev, liblzma-dev,
# libzstd-dev) and runs it over the given files or folders, by default a
# sample of what a game ships: the Windows build's programs and libraries, the
# launcher's images and fonts, and a generated half-compressible pack.
#
#   bash bench/chunks/run-chunk-codec-bench.sh [build-dir] [FILE|FOLDER...]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
shift || true
OUT=$BUILD/bench-chunks
mkdir -p "$OUT"
g++ -std=c++17 -O2 -I"$ROOT" "$ROOT/bench/chunks/bench_chunk_codecs.cpp" "$ROOT/chunks/content_chunker.cpp" \
  -lz -llzma -lzstd -o "$OUT/bench_chunk_codecs"
if [ "$#" -eq 0 ]; then
  python3 "$ROOT/bench/chunks/make_chunk_game.py" pack "$OUT/sample.pack" $((64 << 20)) 1
  set -- "$OUT/sample.pack" "$ROOT/launcher/pluginres"
  for f in "$BUILD"/win/launcher/app/Pebblet.exe "$BUILD"/win/engine/start.tsa "$BUILD"/win/skin/Veneer.dll \
           "$BUILD"/win/tools/release-builder/release-builder.exe; do
    [ -f "$f" ] && set -- "$@" "$f"
  done
fi
"$OUT/bench_chunk_codecs" "$@"
