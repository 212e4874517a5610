#!/usr/bin/env bash
# nginx in front of one or more statistics service processes on this machine:
# the ingest path only, a limit of posts per client (429 beyond it; an IPv4
# address counts whole, an IPv6 address by its /64), the body limit, and the
# client's address passed on in X-Real-IP. Runs in the foreground (stop it by
# its pid); configuration in its work folder.
#
#   nginx-front.sh <port> <work folder> <service port>...
#
# Environment:
#   TESSARIA_STATS_LISTEN       the addresses to listen on, separated by
#                               spaces (default 127.0.0.1; the public front:
#                               "0.0.0.0 [::]")
#   TESSARIA_STATS_TLS_CERT, TESSARIA_STATS_TLS_KEY   serve HTTPS
#   TESSARIA_STATS_RATE         posts per second per client (default 50)
#   TESSARIA_STATS_BURST        posts beyond the rate let through at once
#                               (default 200)
#   TESSARIA_STATS_REAL_IP_FROM addresses or CIDRs of load balancers in front
#                               of this nginx, separated by spaces: their
#                               X-Forwarded-For names the client (the limits
#                               then count the players, not the balancers)
#   TESSARIA_STATS_NGINX_WORKERS (default 1)
#   TESSARIA_STATS_OPERATOR=<port> with TESSARIA_STATS_OPERATOR_CA=<PEM> also
#                               passes /operator/ on to the service's operator
#                               listener on that port (HTTPS, its certificate
#                               checked against the CA, for the name
#                               localhost); sign-in posts are limited to
#                               TESSARIA_STATS_SIGNIN_RATE per minute per
#                               client (default 10, burst 5).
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
ssl=""
tls=""
if [ -n "${TESSARIA_STATS_TLS_CERT:-}" ]; then
  ssl=" ssl"
  tls="ssl_certificate ${TESSARIA_STATS_TLS_CERT};
    ssl_certificate_key ${TESSARIA_STATS_TLS_KEY};"
fi
listen=""
for address in ${TESSARIA_STATS_LISTEN:-127.0.0.1}; do
  listen="$listen    listen $address:$port$ssl;
"
done
real_ip=""
for source in ${TESSARIA_STATS_REAL_IP_FROM:-}; do
  real_ip="$real_ip  set_real_ip_from $source;
"
done
[ -z "$real_ip" ] || real_ip="$real_ip  real_ip_header X-Forwarded-For;
  real_ip_recursive on;
"

operator=""
if [ -n "${TESSARIA_STATS_OPERATOR:-}" ]; then
  [ -n "$tls" ] || { echo "the operator's pages are served over HTTPS only: set TESSARIA_STATS_TLS_CERT" >&2; exit 2; }
  # The service checks that a form comes from its own pages by the Host
  # the browser used (port included): pass it on as it came.
  proxied="proxy_pass https://127.0.0.1:${TESSARIA_STATS_OPERATOR};
      proxy_ssl_verify on;
      proxy_ssl_trusted_certificate ${TESSARIA_STATS_OPERATOR_CA};
      proxy_ssl_name localhost;
      proxy_set_header Host \$http_host;
      proxy_set_header X-Real-IP \$remote_addr;"
  operator="location = /operator/login {
      limit_req zone=signin burst=5 nodelay;
      $proxied
    }
    location /operator/ {
      $proxied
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

$real_ip
  # The client a limit counts: an IPv4 address whole, an IPv6 address by
  # its first four groups (its /64; nginx writes IPv6 addresses with the
  # longest run of zero groups as "::").
  map \$remote_addr \$stats_client {
    "~^([0-9a-f]+:[0-9a-f]+:[0-9a-f]+:[0-9a-f]+):" \$1;
    "~^([0-9a-f]+:[0-9a-f]+:[0-9a-f]+)::" \$1:0;
    "~^([0-9a-f]+:[0-9a-f]+)::" \$1:0:0;
    "~^([0-9a-f]+)::" \$1:0:0:0;
    "~^::" 0:0:0:0;
    default \$binary_remote_addr;
  }
  # Sign-in attempts (posts of the form) have a limit of their own.
  map \$request_method \$stats_signin {
    POST \$stats_client;
    default "";
  }

  limit_req_zone \$stats_client zone=ingest:16m rate=${TESSARIA_STATS_RATE:-50}r/s;
  limit_req_zone \$stats_signin zone=signin:1m rate=${TESSARIA_STATS_SIGNIN_RATE:-10}r/m;
  limit_req_status 429;
  limit_req_log_level warn;

  upstream statistics {
$upstreams    keepalive 128;
  }

  server {
$listen    $tls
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
    # The service's health, for a load balancer in front.
    location = /healthz {
      proxy_pass http://statistics;
      proxy_http_version 1.1;
      proxy_set_header Connection "";
    }
    $operator
    location / {
      return 404;
    }
  }
}
CONF

exec nginx -e "$work/error.log" -p "$work" -c "$work/nginx.conf"
