# Shared by the benchmark scripts that run servers and the Wine harness
# (source it after setting ROOT and BUILD and defining log, then call
# open_bench_work): local servers started in the background and stopped by
# pid, a free port, the INI files of a game folder.

# open_bench_work <name>: the work folder WORK under TMPDIR
# ("tessaria-<name>-bench.*"), the harness state STATE in it and the
# benchmarks' Wine prefix PREFIX; at exit every server and the harness are
# stopped and WORK is removed (kept with TESSARIA_BENCH_KEEP=1).
open_bench_work() {
  WORK=$(mktemp -d "${TMPDIR:-/tmp}/tessaria-$1-bench.XXXXXX")
  STATE=$WORK/harness
  PREFIX=$BUILD/bench-wineprefix
  trap close_bench_work EXIT
  trap 'exit 130' INT TERM
}
close_bench_work() {
  stop_bench_servers
  if [ -n "${TESSARIA_BENCH_KEEP:-}" ]; then log "kept $WORK"; else rm -rf "$WORK"; fi
}

server_pids=()
harness_started=

# Stops every server started here (by its pid) and the Wine harness.
stop_bench_servers() {
  local pid _
  for pid in "${server_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  server_pids=()
  if [ -n "$harness_started" ]; then bash "$ROOT/scripts/harness.sh" stop "$STATE" "$PREFIX" || true; fi
  harness_started=
}

# Starts the Wine harness; exports DISPLAY when it started a display.
start_bench_harness() {
  eval "$(bash "$ROOT/scripts/harness.sh" start "$STATE" "$PREFIX")"
  harness_started=1
}

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
# start_server <name> <port> <command...>: in the background, recorded for the clean-up.
start_server() {
  local name=$1 port=$2 _
  shift 2
  "$@" >"$WORK/$name.out" 2>&1 </dev/null &
  server_pids+=("$!")
  for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  log "$name did not start"; cat "$WORK/$name.out" >&2; return 1
}
ini() {  # ini <file> <key=value>...: an [OPTION] section with CR LF line ends
  local file=$1
  shift
  { printf '[OPTION]\r\n'; printf '%s\r\n' "$@"; } >"$file"
}
