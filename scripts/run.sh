#!/usr/bin/env bash
# The main job: the launcher updates a sample game against local servers.
#
# Installs what is missing and builds what the demo runs (scripts/build.sh
# --demo; the test command builds the rest), then: builds a sample game in
# three versions and its release with the release builder, serves the release
# with nginx, starts the stand-in services on free ports of 127.0.0.1 (the
# settings service with the mirror list and the version file over HTTPS with
# a test CA, like the update server, and the statistics service),
# builds the player's installer TessariaSetup.exe with those hosts and clicks
# through its wizard (in a Wine prefix of the demo's own), and runs the
# installed Pebblet.exe under Wine with the GBK code page, on the user's
# display when there is one, else on Xvfb: its first start installs the game
# through the base patch and updates it. Screenshots of the installer's
# pages, of the splash, of the progress view in the middle of the update and
# of the finished state land in the demo folder; a summary says what was
# updated, what the game was started with and what the statistics service
# stored. Every process started here is stopped by its
# pid at the end, also on failure.
#
# The headless engine host (tools/engine-host, build/win/tools/engine-host)
# stays as a tool: it runs start.tsa without the launcher.
#
# Environment: TESSARIA_BUILD_DIR (default ./build), TESSARIA_DEMO_TIME_LIMIT_MS
# (how long the launcher may run, default 180000), TESSARIA_DEMO_RESOURCE_KIB
# (size of each sample resource file, default 512), TESSARIA_DEMO_RATE (bytes
# per second the update server sends of each file, default 256k),
# TESSARIA_DEMO_KEEP_FRAMES (keep every frame shot during the update).
#
#   bash scripts/run.sh --sign-in
#
# also signs in on the sign-in page (the run without start.tsa) against the
# account service stand-in over HTTPS: the keys are typed with xdotool, and
# screenshots of the filled page and of its answer land beside the others
# (4-sign-in-typed.png, 5-sign-in-answered.png).
set -euo pipefail

SIGN_IN=
for arg in "$@"; do
  case $arg in
    --sign-in) SIGN_IN=1 ;;
    *) printf 'usage: %s [--sign-in]\n' "$0" >&2; exit 2 ;;
  esac
done

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(mkdir -p "${TESSARIA_BUILD_DIR:-$ROOT/build}" && cd "${TESSARIA_BUILD_DIR:-$ROOT/build}" && pwd)
TIME_LIMIT_MS=${TESSARIA_DEMO_TIME_LIMIT_MS:-180000}
RESOURCE_KIB=${TESSARIA_DEMO_RESOURCE_KIB:-512}

bash "$ROOT/scripts/install-system.sh"
bash "$ROOT/scripts/build.sh" --demo "$BUILD"

DEMO="$BUILD/demo"
STATE="$BUILD/demo-harness"
PREFIX="$BUILD/demo-wineprefix"  # the demo's own: the installer writes shortcuts and an uninstall entry
BUILDER="$BUILD/native/tools/release-builder/release-builder"
LAUNCHER_DIR="$BUILD/win/launcher"
ENGINE="$BUILD/win/engine/start.tsa"
STANDIN="$BUILD/win/testenv/game-standin/voxapc.exe"

log() { printf '[run] %s\n' "$*"; }

server_pids=()
launcher_pid=
harness_started=
cleanup() {
  local pid i
  if [ -n "$launcher_pid" ]; then kill -TERM "$launcher_pid" 2>/dev/null || true; fi
  for pid in "${server_pids[@]}"; do
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
    for i in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
  if [ -n "$harness_started" ]; then
    bash "$ROOT/scripts/harness.sh" stop "$STATE" "$PREFIX" >/dev/null 2>&1 || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }

wait_for_port() {
  local port=$1 name=$2 pid=$3 i
  for i in $(seq 1 150); do
    if python3 -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1',$port)))"; then
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || { log "$name ended at start-up"; return 1; }
    sleep 0.1
  done
  log "$name did not answer on port $port"
  return 1
}

# Starts a server in its own process group and records its pid.
start_server() {
  local name=$1 port=$2
  shift 2
  setsid "$@" >"$DEMO/$name.log" 2>&1 </dev/null &
  local pid=$!
  server_pids+=("$pid")
  wait_for_port "$port" "$name" "$pid" || { cat "$DEMO/$name.log" >&2; return 1; }
  log "$name on 127.0.0.1:$port (pid $pid)"
}

ini() {  # ini <file> <key=value>... : an [OPTION] section with CR LF line ends
  local file=$1
  shift
  { printf '[OPTION]\r\n'; printf '%s\r\n' "$@"; } >"$file"
}

# The statistics service (services/statistics) behind nginx (HTTPS with the
# test CA, a limit of posts per address) receives the launcher's event
# records and action reports and the engine's transfer records and stores
# them in an SQLite file; nginx also passes on its dashboard, for the
# operator "demo" with a fresh password (kept in a file only its owner can
# read; never printed or logged).
STATS_BIN="$BUILD/native/services/statistics/tessaria-stats"
STATS_DB="$DEMO/statistics.sqlite"
start_statistics() {
  python3 "$ROOT/testenv/test_ca.py" "$TLS" --server-cert "$DEMO/statistics.pem" "$DEMO/statistics.key" >/dev/null
  local ingest_port operator_port front_port
  ingest_port=$(free_port)
  operator_port=$(free_port)
  STATS_PASSWORD_FILE="$DEMO/statistics-operator-password"
  (umask 077 && openssl rand -hex 12 >"$STATS_PASSWORD_FILE")
  "$STATS_BIN" add-operator --sqlite "$STATS_DB" demo <"$STATS_PASSWORD_FILE" >/dev/null
  start_server statistics "$ingest_port" "$STATS_BIN" serve --sqlite "$STATS_DB" \
    --ingest "127.0.0.1:$ingest_port" --rate 0 --trusted-proxy 127.0.0.1 --operator "127.0.0.1:$operator_port" \
    --tls-cert "$DEMO/statistics.pem" --tls-key "$DEMO/statistics.key"
  front_port=$(free_port)
  start_server statistics_nginx "$front_port" env TESSARIA_STATS_TLS_CERT="$DEMO/statistics.pem" \
    TESSARIA_STATS_TLS_KEY="$DEMO/statistics.key" TESSARIA_STATS_OPERATOR="$operator_port" \
    TESSARIA_STATS_OPERATOR_CA="$TLS/tls_test_ca.pem" \
    bash "$ROOT/services/statistics/nginx-front.sh" "$front_port" "$DEMO/statistics-nginx" "$ingest_port"
  collector="https://127.0.0.1:$front_port"
  dashboard="https://127.0.0.1:$front_port/operator/"
}
# What the service stored, for the summary, and the dashboard signed in
# as the demo operator in headless Chromium (screenshot dashboard.png).
statistics_records() { "$STATS_BIN" records --sqlite "$STATS_DB" >"$DEMO/statistics-records.json"; }
statistics_dashboard() {
  python3 "$ROOT/services/statistics/tests/dashboard_shot.py" "$dashboard" demo "$STATS_PASSWORD_FILE" \
    "$DEMO/statistics.pem" "$SHOTS/dashboard.png" || log "the dashboard's screenshot failed"
}

rm -rf "$DEMO"
mkdir -p "$DEMO"

log "building the sample game (1.0.0.1, 1.0.0.2, 1.0.0.3) and its release"
python3 "$ROOT/tools/release-builder/sample_game.py" "$DEMO/games" "$STANDIN" --resource-kib "$RESOURCE_KIB"
"$BUILDER" --out "$DEMO/release" \
  --game 1.0.0.1 "$DEMO/games/1.0.0.1" \
  --game 1.0.0.2 "$DEMO/games/1.0.0.2" \
  --game 1.0.0.3 "$DEMO/games/1.0.0.3" \
  --archive 1.0.0.3 7z

# One test CA for every HTTPS stand-in and the update server; the launcher
# and the engine trust it through HTTPS_CA_FILE (verification stays on).
TLS="$DEMO/tls"
python3 "$ROOT/testenv/test_ca.py" "$TLS" >/dev/null
ca_windows="Z:$(printf '%s' "$TLS/tls_test_ca.pem" | tr / '\\')"

# The update server sends at most 256 KB/s per file, so the update lasts a
# few seconds that can be watched (and shot) instead of a blink.
server_port=$(free_port)
start_server nginx "$server_port" env TESSARIA_NGINX_LIMIT_RATE="${TESSARIA_DEMO_RATE:-256k}" \
  TESSARIA_NGINX_TLS_CA_DIR="$TLS" \
  bash "$ROOT/testenv/nginx-serve.sh" "$server_port" "$DEMO/release" "$DEMO/nginx-work"
mirror="https://127.0.0.1:$server_port/"
start_statistics
events="$collector"
settings_port=$(free_port)
start_server settings_service "$settings_port" \
  python3 "$ROOT/testenv/settings_service.py" "$settings_port" --mirrors "$mirror,$mirror" --tls "$TLS"
version_port=$(free_port)
start_server version_file "$version_port" \
  python3 "$ROOT/testenv/version_file_service.py" "$version_port" --channel 110=1.0.0.3 --tls "$TLS"

# The account service (the sign-in page) with one account: 10001, password
# "secret-pw", or the first question answered "blue sky".
account_port=$(free_port)
start_server account_service "$account_port" \
  python3 "$ROOT/testenv/account_service.py" "$account_port" --account "10001:secret-pw:9018:blue sky" --tls "$TLS"

# The launcher's and the engine's hosts (scripts/demo-hosts.sh).
# shellcheck source=demo-hosts.sh
source "$ROOT/scripts/demo-hosts.sh"
mapfile -t DEMO_HOSTS < <(demo_hosts "$mirror" "$settings_port" "$version_port" "$events" "$collector" \
  "$ca_windows" "$account_port")
write_configbase() {  # <file> <CurVer>
  ini "$1" "CurVer=$2" "FIRST_PATCH_BQ=" "SERVERVER_FILENAME_URL_BQ=serverBQ.zip" "${DEMO_HOSTS[@]}"
}

# The player's installer, with the stand-ins' hosts in its configbase.ini:
# the first start installs the game through the base patch.
GAME="$DEMO/game"
SETUP="$DEMO/installer/TessariaSetup.exe"
log "building the installer $SETUP"
mkdir -p "$DEMO/installer"
printf '%s\n' "SERVERVER_FILENAME_URL_BQ=serverBQ.zip" "${DEMO_HOSTS[@]}" >"$DEMO/installer/settings.ini"
bash "$ROOT/installer/build-installer.sh" --win-build "$BUILD/win" --settings "$DEMO/installer/settings.ini" \
  --out "$SETUP" >/dev/null

eval "$(bash "$ROOT/scripts/harness.sh" start "$STATE" "$PREFIX")"
harness_started=1
log "display $DISPLAY"

SHOTS="$DEMO/screenshots"
mkdir -p "$SHOTS/frames"
shoot() { import -window root "$1" 2>/dev/null || log "screenshot $1 failed"; }
# Whether an X window of the Wine program (by its executable's name) is shown.
shown() { xdotool search --onlyvisible --classname "$1" >/dev/null 2>&1; }
run_wine() {  # <folder> <program>: in the background, pid in launcher_pid
  ( cd "$1" && WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=zh_CN.UTF-8 \
      TESSARIA_VOXAPC_LIFETIME_MS=4000 exec wine "$2" ) >"$1/wine.log" 2>&1 &
  launcher_pid=$!
}
wait_until() {  # <tenths of a second> <command...>
  local limit=$1 i
  shift
  for i in $(seq 1 "$limit"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
log_says() { grep -q "$2" "$1" 2>/dev/null; }

# The installation as a player makes it: the wizard of TessariaSetup.exe
# clicked through with xdotool, a screenshot of every page, into the demo's
# game folder (/D sets the folder page's default). The box "start Tessaria"
# is unticked on the finish page: the demo starts the launcher itself to
# watch it. The prefix's desktop is a folder of its own and winemenubuilder
# is off, so the shortcuts stay inside the prefix.
install_with_installer() {
  local wizard= page width height
  bash "$ROOT/installer/seal-wine-prefix.sh" "$PREFIX"
  ( WINEPREFIX="$PREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LC_ALL=zh_CN.UTF-8 \
      exec wine "$SETUP" "/D=Z:$(printf '%s' "$GAME" | tr / '\\')" ) >"$DEMO/installer/wine.log" 2>&1 &
  launcher_pid=$!
  find_wizard() { wizard=$(xdotool search --onlyvisible --name '^泰萨利亚 安装$' 2>/dev/null | head -n1); [ -n "$wizard" ]; }
  wait_until 600 find_wizard || { log "the installer's window did not appear"; return 1; }
  eval "$(xdotool getwindowgeometry --shell "$wizard" | grep -E '^(WIDTH|HEIGHT)=')"
  width=$WIDTH height=$HEIGHT
  for page in welcome licence folder progress finish; do
    sleep 1.5  # the page's first paint
    import -window "$wizard" "$SHOTS/0-installer-$page.png" 2>/dev/null || log "screenshot of the $page page failed"
    # The tick box of the finish page, then the right-hand button (next, I
    # agree, install, finish).
    if [ "$page" = finish ]; then xdotool mousemove --window "$wizard" 221 186 click 1; fi
    xdotool mousemove --window "$wizard" $((width - 167)) $((height - 29)) click 1
    if [ "$page" = folder ]; then wait_until 600 test -f "$GAME/uninstall.exe" || log "the installer wrote nothing"; fi
  done
  wait "$launcher_pid" || { log "the installer ended with an error"; launcher_pid=; return 1; }
  launcher_pid=
  log "installed with the installer into $GAME: $(cd "$GAME" && echo *)"
}
log "installing with $SETUP (its wizard, clicked through)"
install_with_installer

# The splash: the launcher replaces it with the progress view as soon as the
# engine runs, so it is shot in a copy of the folder without start.tsa, where
# the launcher keeps it up with the sign-in face over it.
log "screenshot of the splash (a run without the engine)"
SPLASH_GAME="$DEMO/splash-run"
mkdir -p "$SPLASH_GAME"
write_configbase "$SPLASH_GAME/configbase.ini" 1.0.0.1
cp "$LAUNCHER_DIR/Pebblet.exe" "$SPLASH_GAME/"
cp -r "$LAUNCHER_DIR/pluginres" "$SPLASH_GAME/"
run_wine "$SPLASH_GAME" Pebblet.exe
if wait_until 300 log_says "$SPLASH_GAME/MicroRuzuduzuLog.txt" "start.tsa" && wait_until 100 shown pebblet.exe; then
  sleep 1  # a moment for the first paint
  shoot "$SHOTS/1-splash.png"
  if [ -n "$SIGN_IN" ]; then
    # The account box has the focus; Tab moves to the password, the
    # remember and the agreement boxes, then the sign-in button.
    log "signing in on the sign-in page as 10001 (keys typed with xdotool)"
    xdotool type --delay 60 10001
    xdotool key Tab
    xdotool type --delay 60 secret-pw
    xdotool key --delay 100 Tab Tab space
    sleep 0.5
    shoot "$SHOTS/4-sign-in-typed.png"
    xdotool key --delay 100 Tab space
    if wait_until 100 log_says "$DEMO/account_service.log" "auth_security"; then
      sleep 0.3  # the answer's notice shows for a second
      shoot "$SHOTS/5-sign-in-answered.png"
      log "the account service answered: $(python3 -c 'import ssl,sys,urllib.request; print(urllib.request.urlopen(sys.argv[1], context=ssl.create_default_context(cafile=sys.argv[2])).read().decode())' "https://127.0.0.1:$account_port/_requests" "$TLS/tls_test_ca.pem")"
    else
      log "no sign-in reached the account service"
    fi
  fi
else
  log "the splash did not appear"
fi
kill -TERM "$launcher_pid" 2>/dev/null || true
wait "$launcher_pid" 2>/dev/null || true
launcher_pid=

log "running Pebblet.exe in $GAME (time limit ${TIME_LIMIT_MS} ms)"
run_wine "$GAME" Pebblet.exe
frames=0 finished_shot= deadline=$(( $(date +%s) + TIME_LIMIT_MS / 1000 ))
while kill -0 "$launcher_pid" 2>/dev/null && [ "$(date +%s)" -lt "$deadline" ]; do
  if [ -f "$GAME/voxapc.cmdline" ]; then
    # The game runs and the launcher hid: the finished state, once its window shows.
    if [ -z "$finished_shot" ] && wait_until 50 shown voxapc.exe; then
      shoot "$SHOTS/3-finished.png"
      finished_shot=1
    fi
  elif shown pebblet.exe; then
    shoot "$(printf '%s/%04d.png' "$SHOTS/frames" "$frames")"
    frames=$((frames + 1))
  fi
  sleep 0.2
done
launcher_rc=0
if kill -0 "$launcher_pid" 2>/dev/null; then
  log "the launcher did not end within the time limit"
  launcher_rc=124
else
  wait "$launcher_pid" || launcher_rc=$?
fi
launcher_pid=
# The progress view in the middle of the update: the middle frame of those
# shot between the launcher's start and the game's.
if [ "$frames" -gt 0 ]; then
  cp "$(printf '%s/%04d.png' "$SHOTS/frames" $((frames / 2)))" "$SHOTS/2-progress.png"
fi
[ -n "${TESSARIA_DEMO_KEEP_FRAMES:-}" ] || rm -rf "$SHOTS/frames"
case $launcher_rc in
  0) log "Pebblet.exe ended with exit code 0 after the game window came and went" ;;
  *) log "Pebblet.exe ended with exit code $launcher_rc" ;;
esac
summary_rc=0
statistics_records || summary_rc=$?
statistics_dashboard
python3 "$ROOT/tools/release-builder/demo_summary.py" "$GAME" "$DEMO/games" "$collector" "$server_port" \
  --ca "$TLS/tls_test_ca.pem" --screenshots "$SHOTS" --records "$DEMO/statistics-records.json" || summary_rc=$?
log "statistics dashboard (served while the demo ran): $dashboard, operator demo, password in $STATS_PASSWORD_FILE"
[ "$launcher_rc" -eq 0 ] && [ "$summary_rc" -eq 0 ]
