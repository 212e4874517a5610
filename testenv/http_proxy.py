#!/usr/bin/env python3
"""An HTTP proxy stand-in for tests: absolute-form requests for http URLs and
CONNECT tunnels for https, every request logged.

    http_proxy.py <port>

Listens on 127.0.0.1 only and forwards only to loopback hosts (127.0.0.0/8,
localhost, ::1); a request for any other host gets 403 and goes nowhere. At
most 64 connections at once (more get 503); a connection idle for 30 s is
closed. Stopped by its pid (SIGTERM).

Requests to the proxy itself (origin-form paths) control it:
  GET /_requests       the log as JSON: [{"method", "target", "answer"}], one
                       per proxied request in arrival order ("target" is the
                       absolute URL, or "host:port" for CONNECT; "answer" the
                       proxy's own status, or "forwarded")
  GET /_reset          forgets the log
  GET /_auth?on=1      from now on every request is answered 407 with a
                       Proxy-Authenticate challenge (on=0: forwarded again);
                       credentials sent by a client are never accepted
"""
import ipaddress
import json
import os
import signal
import socket
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tcp_relay  # noqa: E402

MAX_CONNECTIONS = 64
IDLE_SECONDS = 30.0
MAX_HEAD = 65536


class State:
    def __init__(self):
        self.lock = threading.Lock()
        self.log = []
        self.require_auth = False

    def record(self, method, target, answer):
        with self.lock:
            self.log.append({"method": method, "target": target, "answer": answer})


def loopback(host):
    if host.lower() == "localhost":
        return True
    try:
        return ipaddress.ip_address(host.strip("[]")).is_loopback
    except ValueError:
        return False


def read_head(conn):
    """The request head (through the blank line) and whatever came after it."""
    data = b""
    while b"\r\n\r\n" not in data:
        if len(data) > MAX_HEAD:
            return None, b""
        block = conn.recv(8192)
        if not block:
            return None, b""
        data += block
    head, _, rest = data.partition(b"\r\n\r\n")
    return head.decode("latin-1"), rest


def answer(conn, code, reason, body=b"", extra=""):
    conn.sendall(("HTTP/1.1 %d %s\r\nContent-Length: %d\r\nConnection: close\r\n%s\r\n"
                  % (code, reason, len(body), extra)).encode("latin-1") + body)


def split_host_port(authority, default_port):
    if authority.startswith("["):
        host, _, rest = authority[1:].partition("]")
        port = rest[1:] if rest.startswith(":") else ""
    else:
        host, _, port = authority.partition(":")
    return host, int(port) if port else default_port


def control(conn, state, path):
    url = urllib.parse.urlsplit(path)
    query = urllib.parse.parse_qs(url.query)
    if url.path == "/_requests":
        with state.lock:
            body = json.dumps(state.log).encode("utf-8")
        return answer(conn, 200, "OK", body, "Content-Type: application/json\r\n")
    if url.path == "/_reset":
        with state.lock:
            state.log = []
        return answer(conn, 200, "OK", b"reset\n")
    if url.path == "/_auth":
        state.require_auth = query.get("on", ["1"])[0] == "1"
        return answer(conn, 200, "OK", b"auth %d\n" % state.require_auth)
    return answer(conn, 404, "Not Found", b"no such control\n")


def serve(conn, state):
    head, rest = read_head(conn)
    if head is None:
        return
    lines = head.split("\r\n")
    parts = lines[0].split(" ")
    if len(parts) != 3:
        return answer(conn, 400, "Bad Request")
    method, target, version = parts
    if target.startswith("/"):
        return control(conn, state, target)
    if state.require_auth:
        state.record(method, target, 407)
        return answer(conn, 407, "Proxy Authentication Required", b"credentials required\n",
                      'Proxy-Authenticate: Basic realm="tessaria-test-proxy"\r\n')
    if method == "CONNECT":
        host, port = split_host_port(target, 443)
    else:
        url = urllib.parse.urlsplit(target)
        if url.scheme != "http" or not url.hostname:
            state.record(method, target, 400)
            return answer(conn, 400, "Bad Request", b"absolute http URL expected\n")
        host, port = url.hostname, url.port or 80
    if not loopback(host):
        state.record(method, target, 403)
        return answer(conn, 403, "Forbidden", b"only loopback hosts\n")
    try:
        upstream = socket.create_connection((host, port), timeout=10)
    except OSError:
        state.record(method, target, 502)
        return answer(conn, 502, "Bad Gateway", b"cannot reach the host\n")
    state.record(method, target, "forwarded")
    with upstream:
        upstream.settimeout(IDLE_SECONDS)
        if method == "CONNECT":
            conn.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            if rest:
                upstream.sendall(rest)
        else:
            url = urllib.parse.urlsplit(target)
            path = url.path or "/"
            if url.query:
                path += "?" + url.query
            headers = [line for line in lines[1:]
                       if line.split(":", 1)[0].strip().lower()
                       not in ("proxy-connection", "proxy-authorization", "connection")]
            request = "%s %s %s\r\n%s\r\nConnection: close\r\n\r\n" % (method, path, version, "\r\n".join(headers))
            upstream.sendall(request.encode("latin-1") + rest)
        # Both sockets time out after IDLE_SECONDS without a byte, which ends the relay.
        tcp_relay.relay(conn, upstream)


def main():
    port = int(sys.argv[1])
    state = State()
    slots = threading.BoundedSemaphore(MAX_CONNECTIONS)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(64)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))

    def handle(conn):
        try:
            with conn:
                conn.settimeout(IDLE_SECONDS)
                serve(conn, state)
        except OSError:
            pass
        finally:
            slots.release()

    while True:
        conn, _ = listener.accept()
        if not slots.acquire(blocking=False):
            try:
                answer(conn, 503, "Service Unavailable", b"too many connections\n")
            finally:
                conn.close()
            continue
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    main()
