#!/usr/bin/env bash
# Fails when a C++ file of the tree does not match .clang-format; names each
# file that does not and prints the first lines clang-format would change.
#
#   bash scripts/check-style.sh          check
#   bash scripts/check-style.sh --fix    reformat in place
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"

if ! command -v clang-format >/dev/null; then
  echo "check-style: clang-format is not installed (bash scripts/install-system.sh installs it)" >&2
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sed 's|^\./||')
fi

if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${files[@]}" | xargs -0 clang-format -i --style=file
  exit 0
fi

bad=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! clang-format --style=file "$f" | cmp -s - "$f"; then
    echo "check-style: $f does not match .clang-format; the first differences:"
    clang-format --style=file "$f" | diff "$f" - | head -n 8 || true
    bad=$((bad + 1))
  fi
done
if [ "$bad" -gt 0 ]; then
  echo "check-style: $bad of ${#files[@]} files differ; run 'bash scripts/check-style.sh --fix'" >&2
  exit 1
fi
echo "check-style: ${#files[@]} files match .clang-format"
