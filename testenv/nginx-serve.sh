#!/usr/bin/env bash
# Serves a folder over plain HTTP on 127.0.0.1 with nginx, as the update
# server does: an ordinary foreground process (no daemon, no master), its
# configuration generated into a work folder of its own.
#
#   nginx-serve.sh <port> <folder to serve> <work folder>
#
# The served folder is created when missing. Logs: <work>/access.log (with the
# Range header of every request) and <work>/error.log. Stop it by its pid.
# TESSARIA_NGINX_LIMIT_RATE (for example "200k") limits each response to that
# many bytes per second, so that an update can be watched.
# TESSARIA_NGINX_TLS_CA_DIR=<folder> serves HTTPS instead, with a certificate
# for 127.0.0.1 signed by the test CA of that folder (testenv/test_ca.py; a
# client trusts <folder>/tls_test_ca.pem).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 <port> <folder to serve> <work folder>" >&2
  exit 2
fi
port=$1
limit_rate=${TESSARIA_NGINX_LIMIT_RATE:-0}
root=$(mkdir -p "$2" && cd "$2" && pwd)
work=$(mkdir -p "$3" && cd "$3" && pwd)
mkdir -p "$work/temp"

listen="127.0.0.1:$port"
tls=""
if [ -n "${TESSARIA_NGINX_TLS_CA_DIR:-}" ]; then
  python3 "$(dirname "$0")/test_ca.py" "$TESSARIA_NGINX_TLS_CA_DIR" \
    --server-cert "$work/server.pem" "$work/server.key" >/dev/null
  listen="$listen ssl"
  tls="ssl_certificate $work/server.pem;
    ssl_certificate_key $work/server.key;"
fi

cat >"$work/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log warn;

events {
  worker_connections 256;
}

http {
  log_format ranges '\$remote_addr "\$request" \$status \$body_bytes_sent range="\$http_range"';
  access_log $work/access.log ranges;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;
  default_type application/octet-stream;
  sendfile on;
  tcp_nopush on;

  server {
    listen $listen;
    $tls
    root $root;
    location / {
      limit_rate $limit_rate;
    }
  }
}
CONF

exec nginx -e "$work/error.log" -p "$work" -c "$work/nginx.conf"
