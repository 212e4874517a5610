#!/usr/bin/env bash
# nginx in front of one or more statistics service processes on this machine:
# the ingest path only, a limit of posts per client address (429 beyond it),
# the body limit, and the client's address passed on in X-Real-IP. Runs in
# the foreground (stop it by its pid); configuration in its work folder.
#
#   nginx-front.sh <port> <work folder> <service port>...
#
# Environment: TESSARIA_STATS_TLS_CERT and TESSARIA_STATS_TLS_KEY (serve
# HTTPS), TESSARIA_STATS_RATE (posts per second per address, default 50),
# TESSARIA_STATS_BURST (default 200), TESSARIA_STATS_NGINX_WORKERS (default 1).
# TESSARIA_STATS_OPERATOR=<port> with TESSARIA_STATS_OPERATOR_CA=<PEM> also
# passes /operator/ on to the service's operator listener on that port (HTTPS,
# its certificate checked against the CA, for the name localhost).
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: $0 <port> <work folder> <service port>..." >&2
  exit 2
fi
port=$1
work=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
mkdir -p "$work/temp"

upstreams=""
for p in "$@"; do upstreams="$upstreams    server 127.0.0.1:$p;
"; done
listen="127.0.0.1:$port"
tls=""
if [ -n "${TESSARIA_STATS_TLS_CERT:-}" ]; then
  listen="$listen ssl"
  tls="ssl_certificate ${TESSARIA_STATS_TLS_CERT};
    ssl_certificate_key ${TESSARIA_STATS_TLS_KEY};"
fi

operator=""
if [ -n "${TESSARIA_STATS_OPERATOR:-}" ]; then
  [ -n "$tls" ] || { echo "the operator's pages are served over HTTPS only: set TESSARIA_STATS_TLS_CERT" >&2; exit 2; }
  operator="location /operator/ {
      proxy_pass https://127.0.0.1:${TESSARIA_STATS_OPERATOR};
      proxy_ssl_verify on;
      proxy_ssl_trusted_certificate ${TESSARIA_STATS_OPERATOR_CA};
      proxy_ssl_name localhost;
      proxy_set_header Host \$host;
      proxy_set_header X-Real-IP \$remote_addr;
    }"
fi

cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes ${TESSARIA_STATS_NGINX_WORKERS:-1};
pid $work/nginx.pid;
error_log $work/error.log warn;

events {
  worker_connections 4096;
}

http {
  access_log off;
  client_body_temp_path $work/temp/body;
  proxy_temp_path $work/temp/proxy;
  fastcgi_temp_path $work/temp/fastcgi;
  uwsgi_temp_path $work/temp/uwsgi;
  scgi_temp_path $work/temp/scgi;

  limit_req_zone \$binary_remote_addr zone=ingest:16m rate=${TESSARIA_STATS_RATE:-50}r/s;
  limit_req_status 429;
  limit_req_log_level warn;

  upstream statistics {
$upstreams    keepalive 128;
  }

  server {
    listen $listen;
    $tls
    client_max_body_size 128k;
    client_body_buffer_size 128k;
    location = /tessaria {
      limit_req zone=ingest burst=${TESSARIA_STATS_BURST:-200} nodelay;
      proxy_pass http://statistics;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
      proxy_set_header X-Real-IP \$remote_addr;
      proxy_read_timeout 30s;
    }
    $operator
    location / {
      return 404;
    }
  }
}
CONF

exec nginx -e "$work/error.log" -p "$work" -c "$work/nginx.conf"
