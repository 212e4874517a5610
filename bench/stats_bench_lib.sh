# Process helpers of the statistics benches (sourced; the script defines
# log first): every process started with `start` runs in its own process
# group and is stopped, last to first, when the script ends.

pids=()
# Stopped last to first (PostgreSQL after its clients); SIGINT is
# PostgreSQL's fast shutdown and ends the others as SIGTERM does.
cleanup() {
  local pid i n
  for ((n = ${#pids[@]} - 1; n >= 0; n--)); do
    pid=${pids[$n]}
    kill -INT -- "-$pid" 2>/dev/null || kill -INT "$pid" 2>/dev/null || true
    for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
wait_port() {
  local i
  for i in $(seq 1 300); do
    python3 -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1',$1)))" && return 0
    sleep 0.1
  done
  log "nothing answers on port $1"; return 1
}
start() {  # <log> <command...>: in its own process group, pid in last_pid
  local out=$1; shift
  setsid "$@" >"$out" 2>&1 </dev/null &
  last_pid=$!
  pids+=("$last_pid")
}
