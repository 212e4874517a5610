#!/usr/bin/env bash
# The Wine test harness: a private Wine prefix per build tree, an X display
# when there is none, and a persistent wineserver for the run.
#
#   harness.sh prefix <wineprefix>   create the prefix once (no Mono/Gecko prompts)
#   harness.sh start <state-dir> <wineprefix>
#                                    start Xvfb (when DISPLAY is unset), the
#                                    wineserver and a keeper of Wine's desktop;
#                                    prints "export DISPLAY=..." to eval
#   harness.sh stop <state-dir> <wineprefix>
#                                    stop what start started, by pid
set -euo pipefail

log() { printf '[harness] %s\n' "$*" >&2; }

wine_env() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
}

make_prefix() {
  wine_env "$1"
  if [ -f "$WINEPREFIX/system.reg" ]; then return 0; fi
  log "creating the Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  DISPLAY= wineboot -i >/dev/null 2>&1 || true
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || { log "wineboot did not create $WINEPREFIX"; return 1; }
}

free_display() {
  local n
  for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then echo "$n"; return 0; fi
  done
  return 1
}

start() {
  local state=$1 prefix=$2
  mkdir -p "$state"
  # A run that was killed before it could stop what it started leaves its
  # pids here: end those first, or every such run leaks an X server.
  stop "$state" "$prefix"
  make_prefix "$prefix"
  if [ -z "${DISPLAY:-}" ]; then
    local n; n=$(free_display) || { log "no free X display number"; return 1; }
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    local i
    for i in $(seq 1 50); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      sleep 0.1
    done
    [ -e "/tmp/.X11-unix/X$n" ] || { log "Xvfb did not start"; cat "$state/xvfb.log" >&2; return 1; }
    log "Xvfb on :$n (pid $(cat "$state/xvfb.pid"))"
    export DISPLAY=":$n"
    echo "export DISPLAY=:$n"
  fi
  wine_env "$prefix"
  # A persistent wineserver: each test process then starts in a fraction of a second.
  setsid wineserver -p >"$state/wineserver.log" 2>&1 </dev/null &
  echo "$prefix" >"$state/wineserver.prefix"
  # Warm up: Wine's own services and desktop process start now, detached from
  # any test's output pipes (CTest would otherwise wait for them to close).
  # The first command also makes top-level windows unmanaged: with no window
  # manager on the display, Wine would otherwise wait 2 s for one whenever a
  # shown window is hidden or destroyed.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
  # A program that crashes prints its backtrace and ends: Wine's crash dialog
  # would otherwise wait on the display for a click until the test times out.
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 </dev/null
  start_desktop_keeper "$state"
}

# A hidden window held for the whole run keeps Wine's desktop process up (see
# desktop-keeper.c); it is built here, in a second, with the cross compiler.
start_desktop_keeper() {
  local state=$1 here keeper
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  keeper="$state/desktop-keeper.exe"
  if [ ! -f "$keeper" ] || [ "$here/desktop-keeper.c" -nt "$keeper" ]; then
    i686-w64-mingw32-gcc-posix -O2 -mwindows -o "$keeper" "$here/desktop-keeper.c" ||
      { log "could not build the desktop keeper; tests that open windows may wait for Wine's desktop"; return 0; }
  fi
  setsid wine "$keeper" >/dev/null 2>&1 </dev/null &
  echo $! >"$state/desktop-keeper.pid"
}

# Kills pid only while it is still the program it was (a pid of a long-gone
# run may belong to another program by now).
kill_if() {
  local pid=$1 name=$2
  if [ -n "$pid" ] && grep -qF "$name" "/proc/$pid/cmdline" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
}

stop() {
  local state=$1 prefix=$2
  if [ -f "$state/wineserver.prefix" ]; then
    wine_env "$prefix"
    wineserver -k >/dev/null 2>&1 || true
    rm -f "$state/wineserver.prefix"
  fi
  if [ -f "$state/desktop-keeper.pid" ]; then
    kill_if "$(cat "$state/desktop-keeper.pid")" desktop-keeper  # normally gone with the wineserver
    rm -f "$state/desktop-keeper.pid"
  fi
  if [ -f "$state/xvfb.pid" ]; then
    kill_if "$(cat "$state/xvfb.pid")" Xvfb
    rm -f "$state/xvfb.pid"
  fi
}

# Absolute paths: callers change folders between start and stop.
absolute() { mkdir -p "$1" && cd "$1" && pwd; }

case "${1:-}" in
  prefix) make_prefix "$(absolute "$2")" ;;
  start) start "$(absolute "$2")" "$(absolute "$3")" ;;
  stop) stop "$(absolute "$2")" "$(absolute "$3")" ;;
  *) echo "usage: $0 prefix <wineprefix> | start <state-dir> <wineprefix> | stop <state-dir> <wineprefix>" >&2; exit 2 ;;
esac
