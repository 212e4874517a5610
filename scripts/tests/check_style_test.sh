#!/usr/bin/env bash
# The style check fails on each kind of fault it exists for, and passes on a
# small clean tree: a configuration clang-format cannot read, a misformatted
# C++ file, a bare and a relative include of the tree's own header, a Go file
# gofmt would change and one go vet finds a fault in.
#
#   bash check_style_test.sh <scratch folder>
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
SCRATCH=$1
failures=0

# A small clean tree: the house .clang-format, a library with a header and
# its source, a Go package.
clean_tree() {
  rm -rf "$SCRATCH/tree"
  mkdir -p "$SCRATCH/tree/widget" "$SCRATCH/tree/service"
  cp "$ROOT/.clang-format" "$SCRATCH/tree/"
  printf '#pragma once\n\nint Answer();\n' >"$SCRATCH/tree/widget/answer.h"
  printf '#include "widget/answer.h"\n\n#include <zlib.h>\n\nint Answer() { return 42; }\n' \
    >"$SCRATCH/tree/widget/answer.cpp"
  printf 'package main\n\nimport "fmt"\n\nfunc main() {\n\tfmt.Printf("%%d\\n", 42)\n}\n' \
    >"$SCRATCH/tree/service/main.go"
}

expect() {  # expect <case> <pass|fail> [output part]
  local case=$1 want=$2 part=${3:-} output status
  output=$(bash "$ROOT/scripts/check-style.sh" --root "$SCRATCH/tree" 2>&1)
  status=$?
  if [ "$want" = pass ] && [ $status -ne 0 ]; then
    echo "FAIL $case: the check failed"; echo "$output"; failures=$((failures + 1)); return
  fi
  if [ "$want" = fail ] && [ $status -eq 0 ]; then
    echo "FAIL $case: the check passed"; echo "$output"; failures=$((failures + 1)); return
  fi
  if [ -n "$part" ] && ! grep -qF -- "$part" <<<"$output"; then
    echo "FAIL $case: no \"$part\" in:"; echo "$output"; failures=$((failures + 1)); return
  fi
  echo "ok   $case"
}

clean_tree
expect "a clean tree" pass "2 C++ files match"

clean_tree
echo "NoSuchOption: true" >>"$SCRATCH/tree/.clang-format"
expect "a configuration clang-format cannot read" fail "clang-format failed"

clean_tree
printf '#include "widget/answer.h"\n\nint   Answer( )  {return 42;}\n' >"$SCRATCH/tree/widget/answer.cpp"
expect "a misformatted file" fail "widget/answer.cpp does not match .clang-format"

clean_tree
sed -i 's|"widget/answer.h"|"answer.h"|' "$SCRATCH/tree/widget/answer.cpp"
expect "a bare include of the tree's own header" fail "widget/answer.cpp:1 includes \"answer.h\""

clean_tree
sed -i 's|"widget/answer.h"|<answer.h>|' "$SCRATCH/tree/widget/answer.cpp"
expect "a bare include of the tree's own header in angle brackets" fail "includes \"answer.h\""

clean_tree
sed -i 's|"widget/answer.h"|"../widget/answer.h"|' "$SCRATCH/tree/widget/answer.cpp"
expect "a relative include" fail "includes \"../widget/answer.h\""

clean_tree
sed -i 's|\tfmt|        fmt|' "$SCRATCH/tree/service/main.go"
expect "a Go file gofmt would change" fail "service/main.go"

clean_tree
sed -i 's|42)|"forty-two")|' "$SCRATCH/tree/service/main.go"
expect "a Go fault go vet finds" fail "go vet finds faults in service"

rm -rf "$SCRATCH/tree"
exit $((failures > 0))
