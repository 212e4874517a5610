#!/usr/bin/env bash
# Fails when a C++ file of the tree does not match .clang-format, naming each
# such file and the first lines clang-format would change (docs/code-style.md).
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

# The tracked files; outside a git checkout (or one git will not read), every
# C++ file but those of build folders.
if files=$(git ls-files -- '*.cpp' '*.h' '*.c' 2>/dev/null) && [ -n "$files" ]; then
  mapfile -t list <<<"$files"
else
  mapfile -t list < <(find . \( -name 'build' -o -name 'build-*' -o -name '.git' \) -prune -o \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) -print | sed 's|^\./||' | sort)
fi

if [ "${1:-}" = --fix ]; then
  printf '%s\0' "${list[@]}" | xargs -0 clang-format -i --style=file
  exit 0
fi

# One clang-format per batch of files; it names every file that differs.
mapfile -t bad < <(printf '%s\0' "${list[@]}" | xargs -0 clang-format --dry-run --style=file 2>&1 |
  sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
if [ "${#bad[@]}" -gt 0 ]; then
  for f in "${bad[@]:0:20}"; do
    echo "check-style: $f does not match .clang-format; the first differences:"
    clang-format --style=file "$f" | diff "$f" - | head -n 8 || true
  done
  echo "check-style: ${#bad[@]} of ${#list[@]} files differ; run 'bash scripts/check-style.sh --fix'" >&2
  exit 1
fi
echo "check-style: ${#list[@]} files match .clang-format"
