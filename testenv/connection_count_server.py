#!/usr/bin/env python3
"""An HTTP/1.1 server for connection-reuse tests: keeps connections alive,
counts the connections that carried each test's requests, and can close a
connection that stays idle, as servers and CDNs do.

    connection_count_server.py <port>

Listens on 127.0.0.1 only. A request's query "tag=<name>" groups it with
the other requests of one test. Paths (any trailing segments, such as a file
name, are ignored):

  /keep/<size>            <size> pattern bytes (200); the connection stays open
  /idle/<ms>/<size>       the same, then the server closes the connection when
                          no further request arrives on it within <ms>, without
                          telling the client (no "Connection: close")
  /_connections?tag=<t>   "<opened> <closed> <requests>": the connections that
                          carried requests tagged <t>, how many of them the
                          server has closed since, and the tagged requests

Pattern byte i is (i * 13 + 7) % 256, as the fault server's.
"""
import itertools
import re
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PERIOD = bytes((i * 13 + 7) % 256 for i in range(256))
IDLE_LIMIT_SECONDS = 60  # a connection nobody uses is closed after this anyway


def pattern(size):
    return (PERIOD * (size // 256 + 1))[:size]


class Counts:
    def __init__(self):
        self.lock = threading.Lock()
        self.ids = itertools.count(1)
        self.tags = {}  # tag -> {"connections": set, "closed": set, "requests": int}

    def new_id(self):
        with self.lock:
            return next(self.ids)

    def request(self, tag, connection):
        with self.lock:
            entry = self.tags.setdefault(tag, {"connections": set(), "closed": set(), "requests": 0})
            entry["connections"].add(connection)
            entry["requests"] += 1

    def closed(self, connection):
        with self.lock:
            for entry in self.tags.values():
                if connection in entry["connections"]:
                    entry["closed"].add(connection)

    def report(self, tag):
        with self.lock:
            entry = self.tags.get(tag, {"connections": set(), "closed": set(), "requests": 0})
            return "%d %d %d" % (len(entry["connections"]), len(entry["closed"]), entry["requests"])


COUNTS = Counts()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    timeout = IDLE_LIMIT_SECONDS

    def log_message(self, fmt, *args):
        pass

    def setup(self):
        super().setup()
        self.connection_id = COUNTS.new_id()

    def finish(self):
        try:
            super().finish()
        finally:
            COUNTS.closed(self.connection_id)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        tag = query.get("tag", [""])[0]
        if url.path == "/_connections":
            self.answer(200, COUNTS.report(tag).encode())
            return
        if tag:
            COUNTS.request(tag, self.connection_id)
        keep = re.match(r"^/keep/(\d+)(/.*)?$", url.path)
        idle = re.match(r"^/idle/(\d+)/(\d+)(/.*)?$", url.path)
        if keep:
            self.answer(200, pattern(int(keep.group(1))))
        elif idle:
            self.answer(200, pattern(int(idle.group(2))))
            # The next request must come within the limit; otherwise the
            # read times out and the connection is closed (handle_one_request).
            self.connection.settimeout(int(idle.group(1)) / 1000.0)
        else:
            self.answer(404, b"unknown path\n")

    def answer(self, code, body):
        self.send_response(code)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()


def main():
    port = int(sys.argv[1])
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
