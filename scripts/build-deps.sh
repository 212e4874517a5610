#!/usr/bin/env bash
# Builds the third-party libraries for i686 MinGW (static) from Debian's source
# packages and caches them outside the work tree, keyed by the source versions
# and this script. A cache hit prints the prefix and costs no network access.
#
#   scripts/build-deps.sh            -> prints the install prefix on its last line
#
# bin/ gets the reference tools the benchmarks compare against, built from the
# same sources and libraries: curl.exe, miniunz.exe and 7zdec.exe (the LZMA
# SDK's C/Util/7z sample).
#
# Environment: TESSARIA_DEPS_CACHE (default ~/.cache/tessaria-deps), JOBS.
set -euo pipefail

log() { printf '[build-deps] %s\n' "$*" >&2; }

HERE=$(cd "$(dirname "$0")" && pwd)
CACHE=${TESSARIA_DEPS_CACHE:-$HOME/.cache/tessaria-deps}
JOBS=${JOBS:-$(nproc)}
HOST=i686-w64-mingw32
CC=$HOST-gcc-posix
CXX=$HOST-g++-posix
PACKAGES=(openssl curl zlib 7zip tinyxml libzstd)

# Newest source version first, as apt knows them (dpkg's ordering).
source_versions() {
  local sorted=() v i j
  while read -r v; do
    [ -n "$v" ] || continue
    sorted+=("$v")
    for ((i = ${#sorted[@]} - 1; i > 0; i--)); do
      j=$((i - 1))
      dpkg --compare-versions "${sorted[i]}" gt "${sorted[j]}" || break
      v=${sorted[i]}; sorted[i]=${sorted[j]}; sorted[j]=$v
    done
  done < <(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -u)
  printf '%s\n' "${sorted[@]}"
}

newest_version() { local all; all=$(source_versions "$1"); printf '%s\n' "${all%%$'\n'*}"; }

key_text=$(sha256sum "$0" | cut -c1-16)
for p in "${PACKAGES[@]}"; do
  v=$(newest_version "$p")
  [ -n "$v" ] || { log "no source package '$p' known to apt (is deb-src enabled? run scripts/install-system.sh)"; exit 1; }
  key_text="$key_text $p=$v"
done
KEY=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
PREFIX="$CACHE/$KEY"

if [ -f "$PREFIX/.complete" ]; then
  log "cache hit: $PREFIX"
  echo "$PREFIX"
  exit 0
fi

# One build at a time per cache: a second caller waits, then finds the cache filled.
mkdir -p "$CACHE"
exec 9>"$CACHE/.lock"
if ! flock -n 9; then
  log "another build of the dependencies is running; waiting for it"
  flock 9
fi
if [ -f "$PREFIX/.complete" ]; then
  log "cache hit: $PREFIX"
  echo "$PREFIX"
  exit 0
fi
# Leftovers of interrupted builds.
for d in "$CACHE"/*/ ; do
  [ -d "$d" ] && [ ! -f "$d/.complete" ] && rm -rf "$d"
done

log "building into $PREFIX ($key_text)"
rm -rf "$PREFIX"
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$PREFIX/bin"
WORK="$CACHE/work-$KEY"
rm -rf "$WORK"
mkdir -p "$WORK"

# OpenSSL: no-asm, because its x86 perlasm emits GOT-relative relocations that
# the MinGW assembler cannot represent; TLS speed does not matter here.

# Fetch a source package: try the versions apt lists, newest first (a security
# suite's newest version is sometimes not fetchable while the main suite's is).
fetch() {
  local pkg=$1 dir="$WORK/$1"
  mkdir -p "$dir"
  for v in $(source_versions "$pkg"); do
    log "apt-get source $pkg=$v"
    if (cd "$dir" && apt-get source -qq "$pkg=$v" >/dev/null 2>"$dir/fetch.log"); then
      find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1
      return 0
    fi
    rm -rf "${dir:?}"/*
  done
  log "could not fetch the source package $pkg"; cat "$dir/fetch.log" >&2 || true
  return 1
}

build_openssl() {
  local src; src=$(fetch openssl)
  log "openssl: configure and build (about a minute)"
  (cd "$src" &&
    ./Configure mingw no-shared no-tests no-asm --cross-compile-prefix=$HOST- \
      --prefix="$PREFIX" --libdir=lib CC=gcc-posix CXX=g++-posix >"$WORK/openssl.log" 2>&1 &&
    make -j"$JOBS" build_libs >>"$WORK/openssl.log" 2>&1 &&
    make install_dev >>"$WORK/openssl.log" 2>&1) || { tail -40 "$WORK/openssl.log" >&2; return 1; }
}

build_curl() {
  local src; src=$(fetch curl)
  log "curl: configure and build lib/ and the tool (src/, static: no libwinpthread DLL)"
  (cd "$src" &&
    ./configure --host=$HOST CC=$CC --prefix="$PREFIX" --disable-shared --enable-static \
      --with-openssl="$PREFIX" --without-zlib --without-brotli --without-zstd --without-libpsl \
      --without-libidn2 --without-nghttp2 --without-librtmp --without-libssh2 --disable-ldap \
      --disable-ldaps --disable-rtsp --disable-dict --disable-telnet --disable-tftp --disable-pop3 \
      --disable-imap --disable-smtp --disable-gopher --disable-mqtt --disable-manual --disable-docs \
      LIBS="-lcrypt32 -lws2_32 -lbcrypt" >"$WORK/curl.log" 2>&1 &&
    make -C lib -j"$JOBS" >>"$WORK/curl.log" 2>&1 &&
    make -C lib install >>"$WORK/curl.log" 2>&1 &&
    make -C include install >>"$WORK/curl.log" 2>&1 &&
    make -C src -j"$JOBS" AM_LDFLAGS=-all-static >>"$WORK/curl.log" 2>&1 &&
    make -C src install >>"$WORK/curl.log" 2>&1) || { tail -40 "$WORK/curl.log" >&2; return 1; }
}

build_minizip() {
  local src; src=$(fetch zlib)
  log "minizip: unzip, zip, ioapi"
  local out="$WORK/minizip-obj"; mkdir -p "$out" "$PREFIX/include/minizip"
  for f in unzip zip ioapi iowin32; do
    $CC -O2 -c \
      "$src/contrib/minizip/$f.c" -o "$out/$f.o" 2>>"$WORK/minizip.log" || { cat "$WORK/minizip.log" >&2; return 1; }
    cp "$src/contrib/minizip/$f.h" "$PREFIX/include/minizip/"
  done
  cp "$src/contrib/minizip/crypt.h" "$PREFIX/include/minizip/"
  $HOST-ar rcs "$PREFIX/lib/libminizip.a" "$out"/*.o
  # zlib itself is the toolchain's (libz-mingw-w64-dev), as for our programs.
  $CC -O2 -static "$src/contrib/minizip/miniunz.c" -I"$PREFIX/include/minizip" -L"$PREFIX/lib" -lminizip -lz \
    -o "$PREFIX/bin/miniunz.exe" 2>>"$WORK/minizip.log" || { cat "$WORK/minizip.log" >&2; return 1; }
}

build_lzma() {
  local src; src=$(fetch 7zip)
  log "LZMA SDK: the C 7z decoder"
  local c="$src/C" out="$WORK/lzma-obj"; mkdir -p "$out" "$PREFIX/include/lzma"
  local files=(7zAlloc 7zArcIn 7zBuf 7zBuf2 7zCrc 7zCrcOpt 7zDec 7zFile 7zStream Bcj2 Bra Bra86 BraIA64
               CpuArch Delta Lzma2Dec LzmaDec Ppmd7 Ppmd7Dec)
  for f in "${files[@]}"; do
    [ -f "$c/$f.c" ] || continue
    $CC -O2 -c "$c/$f.c" -o "$out/$f.o" 2>>"$WORK/lzma.log" || { cat "$WORK/lzma.log" >&2; return 1; }
  done
  cp "$c"/*.h "$PREFIX/include/lzma/"
  $HOST-ar rcs "$PREFIX/lib/liblzmasdk.a" "$out"/*.o
  $CC -O2 -static "$c/Util/7z/7zMain.c" -I"$c" -L"$PREFIX/lib" -llzmasdk \
    -o "$PREFIX/bin/7zdec.exe" 2>>"$WORK/lzma.log" || { cat "$WORK/lzma.log" >&2; return 1; }
}

build_tinyxml() {
  local src; src=$(fetch tinyxml)
  log "TinyXML"
  local out="$WORK/tinyxml-obj"; mkdir -p "$out" "$PREFIX/include/tinyxml"
  for f in tinyxml tinystr tinyxmlerror tinyxmlparser; do
    $CXX -O2 -c "$src/$f.cpp" -o "$out/$f.o" 2>>"$WORK/tinyxml.log" || { cat "$WORK/tinyxml.log" >&2; return 1; }
  done
  cp "$src/tinyxml.h" "$src/tinystr.h" "$PREFIX/include/tinyxml/"
  $HOST-ar rcs "$PREFIX/lib/libtinyxml.a" "$out"/*.o
}

# zstd: the codec of the chunks of chunked releases (docs/chunk-codec.md).
# The library's C sources only, without the x86-64 assembly and without
# threads (the engine decodes one chunk at a time).
build_zstd() {
  local src; src=$(fetch libzstd)
  log "zstd: the library (compress and decompress)"
  local out="$WORK/zstd-obj"; mkdir -p "$out"
  local f
  for f in "$src"/lib/common/*.c "$src"/lib/compress/*.c "$src"/lib/decompress/*.c; do
    $CC -O2 -DZSTD_DISABLE_ASM -DXXH_NAMESPACE=ZSTD_ -I"$src/lib" -I"$src/lib/common" \
      -c "$f" -o "$out/$(basename "$f" .c).o" 2>>"$WORK/zstd.log" || { cat "$WORK/zstd.log" >&2; return 1; }
  done
  cp "$src/lib/zstd.h" "$src/lib/zstd_errors.h" "$PREFIX/include/"
  $HOST-ar rcs "$PREFIX/lib/libzstd.a" "$out"/*.o
}

build_zstd
build_openssl
build_curl
build_minizip
build_lzma
build_tinyxml

echo "$key_text" >"$PREFIX/versions.txt"
touch "$PREFIX/.complete"
rm -rf "$WORK"
log "done: $PREFIX"
echo "$PREFIX"
