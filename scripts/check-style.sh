#!/usr/bin/env bash
# The house style (docs/code-style.md). Fails when
#  - clang-format fails, or a C++ file of the tree does not match .clang-format
#    (naming each such file and the first lines clang-format would change);
#  - a C++ file includes a header of the tree by a bare or relative name
#    ("task.h", "../transfer/task.h") instead of its rooted name;
#  - a Go file is not as gofmt lays it out, or go vet finds a fault in a Go
#    package of the tree.
#
#   bash scripts/check-style.sh [--root <folder>]          check
#   bash scripts/check-style.sh [--root <folder>] --fix    reformat in place
#
# --root checks another tree (default: this script's); the script's own test
# (scripts/tests/check_style_test.sh) feeds it broken trees.
set -uo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
fix=
while [ $# -gt 0 ]; do
  case $1 in
    --root) ROOT=$(cd "$2" && pwd); shift 2 ;;
    --fix) fix=1; shift ;;
    *) echo "check-style: unknown argument $1" >&2; exit 2 ;;
  esac
done
cd "$ROOT" || exit 1

for tool in clang-format gofmt go; do
  if ! command -v $tool >/dev/null; then
    echo "check-style: $tool is not installed (bash scripts/install-system.sh installs it)" >&2
    exit 1
  fi
done

# The tracked files with these patterns; outside a git checkout (or one git
# will not read), every such file but those of build folders.
tracked() {
  local files
  if git rev-parse --show-toplevel 2>/dev/null | grep -qxF "$ROOT" && files=$(git ls-files -- "$@") &&
     [ -n "$files" ]; then
    printf '%s\n' "$files"
    return
  fi
  local names=() pattern
  for pattern in "$@"; do names+=(-o -name "$pattern"); done
  find . \( -name 'build' -o -name 'build-*' -o -name '.git' -o -name 'node_modules' \) -prune -o \
    \( -false "${names[@]}" \) -type f -print | sed 's|^\./||' | sort
}

mapfile -t list < <(tracked '*.cpp' '*.h' '*.c')
mapfile -t gofiles < <(tracked '*.go')

if [ -n "$fix" ]; then
  status=0
  if [ ${#list[@]} -gt 0 ]; then printf '%s\0' "${list[@]}" | xargs -0 clang-format -i --style=file || status=1; fi
  if [ ${#gofiles[@]} -gt 0 ]; then gofmt -w "${gofiles[@]}" || status=1; fi
  exit $status
fi

failed=0

# Layout: clang-format's own verdict. Its exit status counts, so a
# configuration it cannot read fails the check as surely as a file that
# differs.
if [ ${#list[@]} -gt 0 ]; then
  output=$(printf '%s\0' "${list[@]}" | xargs -0 clang-format --dry-run --Werror --style=file 2>&1)
  status=$?
  mapfile -t bad < <(sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$output" |
    sort -u)
  if [ $status -ne 0 ] && [ ${#bad[@]} -eq 0 ]; then
    echo "check-style: clang-format failed (exit status $status):" >&2
    head -n 20 <<<"$output" >&2
    failed=1
  elif [ ${#bad[@]} -gt 0 ]; then
    for f in "${bad[@]:0:20}"; do
      echo "check-style: $f does not match .clang-format; the first differences:"
      clang-format --style=file "$f" | diff "$f" - | head -n 8
    done
    echo "check-style: ${#bad[@]} of ${#list[@]} files differ; run 'bash scripts/check-style.sh --fix'" >&2
    failed=1
  fi
fi

# Includes of the tree's own headers are rooted. A bare name, in quotes or
# in angle brackets, is refused when a header of that name is part of the
# tree (a library's header such as <zlib.h> or "unzip.h" is not); a
# relative one always. The layer check's
# fixture holds a bare include on purpose.
declare -A own=()
for f in "${list[@]}"; do own[${f##*/}]=1; done
while IFS= read -r line; do
  file=${line%%:*}
  case $file in engine/tests/layer_check/*) continue ;; esac
  name=$(sed -n 's/^[^:]*:[0-9]*:[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p' <<<"$line")
  if [[ $line == *'<'* ]]; then
    [[ $name != */* && -n ${own[$name]:-} ]] || continue  # a library's header
  fi
  if [[ $name == *../* || $name == ./* || ( $name != */* && -n ${own[$name]:-} ) ]]; then
    rest=${line#*:}
    echo "check-style: $file:${rest%%:*} includes \"$name\": name it from its library's root (docs/code-style.md)"
    failed=1
  fi
done < <(if [ ${#list[@]} -gt 0 ]; then
  grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*("([^/"]*|[^"]*\.\./[^"]*|\./[^"]*)"|<[^/>]*>)' "${list[@]}"
fi)

# Go: gofmt's layout and go vet, package by package (GOPATH mode with
# Debian's Go libraries, as services/statistics/build.sh builds).
if [ ${#gofiles[@]} -gt 0 ]; then
  unformatted=$(gofmt -l "${gofiles[@]}" 2>&1)
  if [ $? -ne 0 ] || [ -n "$unformatted" ]; then
    echo "check-style: gofmt lays these Go files out otherwise (gofmt -w fixes them):"
    printf '%s\n' "$unformatted"
    failed=1
  fi
  mapfile -t packages < <(printf '%s\n' "${gofiles[@]}" | xargs -n1 dirname | sort -u)
  for package in "${packages[@]}"; do
    if ! vet=$(cd "$package" && GOPATH=/usr/share/gocode GO111MODULE=off GOFLAGS=-buildvcs=false \
      GOCACHE=${GOCACHE:-${HOME:-/tmp}/.cache/go-build} go vet . 2>&1); then
      echo "check-style: go vet finds faults in $package:"
      printf '%s\n' "$vet"
      failed=1
    fi
  done
fi

if [ $failed -ne 0 ]; then exit 1; fi
echo "check-style: ${#list[@]} C++ files match .clang-format with rooted includes; ${#gofiles[@]} Go files pass gofmt and go vet"
