#!/usr/bin/env bash
# Adds OpenSSL's command-line tool (openssl.exe, the reference for the scan's
# MD5 throughput) to the bin/ of a dependency prefix made by build-deps.sh:
# the same source version (the one the prefix's libcrypto.a names) and the same
# configuration as the library there (mingw, no-asm, static), -O2 as
# OpenSSL's own build sets it. Does nothing when the tool is already there.
#
#   scripts/build-openssl-tool.sh <prefix>     -> prints the tool's path
#
# A separate step, so that the prefix's cache key (build-deps.sh's own text)
# stays as it is: adding a benchmark tool rebuilds no library and no tree.
set -euo pipefail

log() { printf '[build-openssl-tool] %s\n' "$*" >&2; }

PREFIX=$(cd "${1:?usage: build-openssl-tool.sh <prefix>}" && pwd)
TOOL=$PREFIX/bin/openssl.exe
HOST=i686-w64-mingw32
JOBS=${JOBS:-$(nproc)}

[ -f "$PREFIX/.complete" ] || { log "$PREFIX is not a finished build-deps.sh prefix"; exit 1; }
if [ -f "$TOOL" ]; then echo "$TOOL"; exit 0; fi

# The prefix's own lock (build-deps.sh's): one build at a time.
exec 9>"$PREFIX/../.lock"
flock 9
if [ -f "$TOOL" ]; then echo "$TOOL"; exit 0; fi

# The library's own version text ("OpenSSL 3.0.20 7 Apr 2026"): the source
# package build-deps.sh fetched (it may have fallen back from the newest one).
upstream=$(strings "$PREFIX/lib/libcrypto.a" | sed -n 's/^OpenSSL \([0-9][0-9.]*[a-z]*\) .*/\1/p' | head -n1)
[ -n "$upstream" ] || { log "no version text in $PREFIX/lib/libcrypto.a"; exit 1; }
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaria-openssl-tool.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fetched=
for version in $(apt-cache showsrc openssl 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u); do
  case $version in "$upstream"-*) ;; *) continue ;; esac
  log "apt-get source openssl=$version"
  if (cd "$WORK" && apt-get source -qq "openssl=$version" >/dev/null 2>"$WORK/fetch.log"); then
    fetched=$version
    break
  fi
  find "$WORK" -mindepth 1 -maxdepth 1 ! -name fetch.log -exec rm -rf {} +
done
[ -n "$fetched" ] || { log "could not fetch the source of OpenSSL $upstream"; cat "$WORK/fetch.log" >&2; exit 1; }
src=$(find "$WORK" -mindepth 1 -maxdepth 1 -type d | head -n1)
log "configure and build apps/openssl.exe (two to three minutes)"
(cd "$src" &&
  ./Configure mingw no-shared no-tests no-asm --cross-compile-prefix=$HOST- \
    --prefix="$PREFIX" --libdir=lib CC=gcc-posix CXX=g++-posix LDFLAGS=-static >"$WORK/build.log" 2>&1 &&
  make -j"$JOBS" build_programs >>"$WORK/build.log" 2>&1) || { tail -40 "$WORK/build.log" >&2; exit 1; }
cp "$src/apps/openssl.exe" "$TOOL.part"
mv "$TOOL.part" "$TOOL"
log "done: $TOOL"
echo "$TOOL"
