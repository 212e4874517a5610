#!/usr/bin/env bash
# Paged manifests at the size of games too large for this machine's disk:
# bench_page_model writes, from a seeded model of a game (no data), the pages
# and roots of three versions (the game, a hotfix, a content update), then
# plans each update with the engine's own planning code (page_walk.cpp,
# natively, optimised, no sanitizers), the pages read as the engine's range
# requests would fetch them. Per size and step it prints the bytes fetched
# (pages and chunk ranges) against the step's lower bound and zip patch, the
# page bytes against the whole, the flat manifest an older engine fetched,
# and the planning process's peak resident set; then the targets, NOT MET
# (and exit 1) on a miss. Every update of the paged path is an installer-made
# installation's: the engine keeps no page between updates.
#
#   bash bench/chunks/run-page-model-bench.sh [build-dir]
#   GIBS="50 100" SEED=1 (defaults)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build}
GIBS=${GIBS:-50 100}
SEED=${SEED:-1}
OUT=$BUILD/bench-chunks
mkdir -p "$OUT"
g++ -std=c++17 -O2 -I"$ROOT" -I"$ROOT/engine" "$ROOT/bench/chunks/bench_page_model.cpp" \
  "$ROOT"/chunks/{byte_codec,content_chunker,manifest_format,page_format,page_tree,pack_layout,chunk_id,path_file,range_plan}.cpp \
  "$ROOT"/engine/chunked/{page_walk,moves_record,chunk_spill}.cpp "$ROOT"/engine/game/game_path.cpp \
  "$ROOT"/engine/archive/entry_name.cpp -lcrypto -o "$OUT/bench_page_model"
status=0
for gib in $GIBS; do
  folder="$OUT/model-$gib"
  rm -rf "$folder"
  "$OUT/bench_page_model" build "$folder" "$gib" "$SEED" | tee "$OUT/model-$gib.txt"
  for step in hotfix:1.0.0.2 content:1.0.0.3; do
    name=${step%%:*} version=${step#*:}
    plan=$("$OUT/bench_page_model" plan "$folder" 1.0.0.1 "$version")
    echo "$plan"
    figures=$(grep "^step $name:" "$OUT/model-$gib.txt")
    awk -v gib="$gib" -v step="$name" -v plan="$plan" -v figures="$figures" 'BEGIN {
      n = split(plan " " figures, w, " ")
      for (i = 1; i < n; i++) v[w[i]] = w[i + 1]
      pages = v["page-bytes"]; ranges = v["range-bytes"]; total = pages + ranges
      bound = v["lower-bound"]; zip = v["zip-patch"]; flat = v["flat-manifest"]; peak = v["peak-kib"] / 1024
      limit = 1.3 * bound + 1048576
      printf "%s GiB %s: pages %.2f MiB in %d requests (%d rounds), ranges %.2f MiB; lower bound %.2f MiB; zip patch %.1f MiB; the flat manifest %.1f MiB; peak %.1f MiB\n",
        gib, step, pages / 1048576, v["page-requests"], v["rounds"], ranges / 1048576, bound / 1048576, zip / 1048576, flat / 1048576, peak
      miss = 0
      printf "  fetched / (1.3 x lower bound + 1 MiB): %.2f %s\n", total / limit, total <= limit ? "met" : "NOT MET"; miss += total > limit
      if (step == "hotfix") { printf "  pages / fetched: %.1f %% %s\n", 100 * pages / total, pages <= 0.1 * total ? "met" : "NOT MET (target <= 10 %)"; miss += pages > 0.1 * total }
      printf "  fetched / zip patch: %.3f %s\n", total / zip, total <= zip ? "met" : "NOT MET"; miss += total > zip
      printf "  planning peak resident set: %.1f MiB %s\n", peak, peak < 64 ? "met" : "NOT MET (target < 64 MiB)"; miss += peak >= 64
      exit miss > 0
    }' || status=1
  done
  rm -rf "$folder"
done
exit $status
