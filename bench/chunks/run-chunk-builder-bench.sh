#!/usr/bin/env bash
# The release builder's chunking over three versions of a game shaped like a
# real one (make_chunk_game.py: PACKS packs of PACK_MIB MiB, half
# compressible, plus SMALL small files; each version edits about 2 % of every
# pack and changes or adds 10 % of the small files). Builds bench_chunk_store
# with optimisation and without sanitizers (the chunks/ library's sources,
# the host's OpenSSL, zstd and zlib) and prints its table: throughput, what
# each version adds to the store, what a client would fetch per step against
# the zip patch, the store against three full copies, the peak memory.
#
#   PACKS=4 PACK_MIB=256 SMALL=3000 bash bench/chunks/run-chunk-builder-bench.sh [build-dir]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
PACKS=${PACKS:-4} PACK_MIB=${PACK_MIB:-256} SMALL=${SMALL:-3000}
OUT=$BUILD/bench-chunks/builder-$PACKS-$PACK_MIB-$SMALL
mkdir -p "$OUT"
g++ -std=c++17 -O2 -I"$ROOT" "$ROOT/bench/chunks/bench_chunk_store.cpp" "$ROOT"/chunks/{content_chunker,manifest_format,pack_layout,chunk_codec,chunk_id,chunk_store,file_chunker,path_file}.cpp \
  "$ROOT/codecs/md5.cpp" -lcrypto -lzstd -lz -o "$BUILD/bench-chunks/bench_chunk_store"
game="$OUT/games"
if [ ! -d "$game/3" ]; then
  rm -rf "$game"
  python3 "$ROOT/bench/chunks/make_chunk_game.py" game "$game/1" 1 --packs "$PACKS" --pack-size $((PACK_MIB << 20)) --small "$SMALL"
  python3 "$ROOT/bench/chunks/make_chunk_game.py" edit "$game/1" "$game/2" 2 --changed-out "$game/changed-2"
  python3 "$ROOT/bench/chunks/make_chunk_game.py" edit "$game/2" "$game/3" 3 --changed-out "$game/changed-3"
fi
rm -rf "$OUT/release"
echo "game: $PACKS packs of $PACK_MIB MiB, $SMALL small files, three versions"
"$BUILD/bench-chunks/bench_chunk_store" "$OUT/release" "$game/1" "$game/2" "$game/3"
# The lower bound of a step's download: the bytes the step really brought,
# compressed as the chunks are (zstd 15).
for step in 2 3; do
  raw=$(stat -c %s "$game/changed-$step")
  packed=$(zstd -15 -q -c "$game/changed-$step" | wc -c)
  awk -v s="$step" -v r="$raw" -v p="$packed" \
    'BEGIN { printf "step to %s: %.2f MiB really changed, %.2f MiB compressed (the lower bound)\n", s, r / 1048576, p / 1048576 }'
done
