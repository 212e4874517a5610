# Shared by the benchmark scripts that run servers and the Wine harness
# (source it after setting ROOT, WORK, STATE and PREFIX and defining log):
# local servers started in the background and stopped by pid, a free port,
# the INI files of a game folder.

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
