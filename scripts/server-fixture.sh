#!/usr/bin/env bash
# Starts and stops a local test server for CTest fixtures.
#
#   server-fixture.sh start <dir> <name> -- <command...>
#       picks a free port on 127.0.0.1, runs <command> with PORT set and every
#       argument "{PORT}" replaced by the port, in its own
#       process group, records <dir>/<name>.pid and <dir>/<name>.port, and waits
#       (at most 15 s) until the port accepts connections.
#   server-fixture.sh stop <dir> <name>
#       stops the process group by the recorded pid.
set -euo pipefail

action=$1 dir=$2 name=$3
shift 3
mkdir -p "$dir"
pidfile="$dir/$name.pid" portfile="$dir/$name.port" logfile="$dir/$name.log"

stop() {
  if [ -f "$pidfile" ]; then
    local pid; pid=$(cat "$pidfile")
    kill -TERM -- "-$pid" 2>/dev/null || kill -TERM "$pid" 2>/dev/null || true
    local i
    for i in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
    rm -f "$pidfile" "$portfile"
  fi
}

case "$action" in
  start)
    [ "${1:-}" = "--" ] && shift
    stop
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
    args=()
    for a in "$@"; do args+=("${a//\{PORT\}/$port}"); done
    PORT=$port setsid "${args[@]}" >"$logfile" 2>&1 </dev/null &
    echo $! >"$pidfile"
    # A server that prepares what it serves first (the end-to-end update
    # server builds its releases) may take minutes on a busy machine; one
    # that fails ends the wait at once.
    for i in $(seq 1 2400); do
      [ "$SECONDS" -lt 240 ] || break
      if python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 0.2)' "$port" 2>/dev/null; then
        echo "$port" >"$portfile"
        echo "server $name on 127.0.0.1:$port (pid $(cat "$pidfile"))"
        exit 0
      fi
      kill -0 "$(cat "$pidfile")" 2>/dev/null || break
      sleep 0.1
    done
    echo "server $name did not start; its output:" >&2
    cat "$logfile" >&2
    stop
    exit 1
    ;;
  stop) stop ;;
  *) echo "usage: $0 start|stop <dir> <name> [-- command...]" >&2; exit 2 ;;
esac
