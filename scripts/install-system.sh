#!/usr/bin/env bash
# Installs the system packages the build and the test harness need on Debian 12.
# Idempotent: does nothing (and touches no network) when everything is present.
set -euo pipefail

log() { printf '[install-system] %s\n' "$*"; }

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

PACKAGES=(
  mingw-w64 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  libz-mingw-w64-dev zlib1g-dev libssl-dev libzstd-dev
  cmake ninja-build make pkg-config autoconf automake libtool perl dpkg-dev
  wine wine32:i386 wine64
  xvfb xauth imagemagick xdotool fonts-wqy-microhei locales
  nginx-light python3 openssl ca-certificates 7zip zip
  python3-pil python3-fonttools fonts-arphic-ukai fonts-dejavu-core
  googletest clang libclang-rt-14-dev clang-format
  # the statistics service (services/statistics): Go and its libraries,
  # PostgreSQL, and Chromium for the dashboard's page check
  golang-go golang-github-lib-pq-dev golang-github-mattn-go-sqlite3-dev golang-golang-x-crypto-dev
  postgresql chromium
  nsis osslsigncode
)
# npm installs the dashboard's charting library; a Node.js that brings its own
# npm (and conflicts with Debian's) is kept.
if ! command -v npm >/dev/null; then PACKAGES+=(npm); fi

need_update=0

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  log "adding the i386 architecture"
  $SUDO dpkg --add-architecture i386
  need_update=1
fi

# Source packages come from the same suites as the binaries: add deb-src to each Types: line.
SOURCES=/etc/apt/sources.list.d/debian.sources
if [ -f "$SOURCES" ] && grep -qE '^Types: deb$' "$SOURCES"; then
  log "enabling deb-src in $SOURCES"
  $SUDO sed -i -E 's/^Types: deb$/Types: deb deb-src/' "$SOURCES"
  need_update=1
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ] || [ "$need_update" -eq 1 ]; then
  log "apt-get update"
  $SUDO apt-get update -qq
fi

if [ "${#missing[@]}" -gt 0 ]; then
  log "installing: ${missing[*]}"
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  log "all system packages present"
fi

# Wine runs programs under the GBK code page when LC_ALL=zh_CN.UTF-8 names a
# generated locale; de_DE.UTF-8 (decimal comma) lets native tests check that
# number formatting ignores the C locale; en_US.UTF-8 runs the launcher in
# English (its system menu's shot).
for loc in zh_CN de_DE en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$loc.utf8$"; then
    log "generating the $loc.UTF-8 locale"
    if [ -f /etc/locale.gen ]; then
      $SUDO sed -i -E "s/^# *($loc.UTF-8 UTF-8)/\\1/" /etc/locale.gen
      grep -q "^$loc.UTF-8 UTF-8" /etc/locale.gen || echo "$loc.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
      $SUDO locale-gen >/dev/null
    else
      $SUDO localedef -i "$loc" -f UTF-8 "$loc.UTF-8"
    fi
  fi
done
log "done"
