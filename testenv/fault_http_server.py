#!/usr/bin/env python3
"""A scriptable HTTP server for transfer tests: the path says how to answer.

    fault_http_server.py <port>

Listens on 127.0.0.1 only. Paths (any method; a query string such as
"?tag=name" is ignored by the behaviour and used to find requests later; a
path may also begin with "/tag/<name>", for clients that add a query of their
own; path segments after the numbers, such as a file name, are ignored):

  /data/<size>                 <size> pattern bytes; honours Range with 206
  /full/<size>                 <size> pattern bytes with 200, Range ignored
  /status/<code>               answers <code> with a short text body
  /stall/<size>/<sent>         promises <size>, sends <sent> bytes, then
                               sends nothing (until the client leaves, 60 s at most)
  /short/<size>/<sent>         promises <size>, sends <sent> bytes, closes
  /drop                        closes the connection without an answer
  /slow/<size>/<per_second>    <size> bytes at <per_second> bytes per second
  /cut/<size>/<at>             <size> pattern bytes, honours Range with 206,
                               but an answer that would carry byte <at> stops
                               before it and closes the connection (a
                               transfer lost at <at>); a request for "<at>-"
                               gets the rest. Streamed: sizes of hundreds of MiB

Control paths:
  /_requests?tag=<tag>         one line per recorded request whose query has
                               tag=<tag>: "METHOD<TAB>PATH<TAB>RANGE<TAB>BODY-LENGTH<TAB>MS"
                               (RANGE "-" when the request had none; MS the
                               arrival in milliseconds of the server's clock)
  /_reset                      forgets the recorded requests

Pattern byte i is (i * 13 + 7) % 256.
"""
import re
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MAX_STALL_SECONDS = 60
CHUNK = 65536


PERIOD = bytes((i * 13 + 7) % 256 for i in range(256))
STREAM_BLOCK = 1 << 20
STREAM_PATTERN = PERIOD * (STREAM_BLOCK // 256 + 1)


def pattern(start, end):
    """Pattern bytes start..end-1 (the pattern repeats every 256 bytes)."""
    if end <= start:
        return b""
    offset = start % 256
    count = end - start
    return (PERIOD[offset:] + PERIOD * ((count + offset) // 256 + 1))[:count]


class Recorder:
    def __init__(self):
        self.lock = threading.Lock()
        self.lines = []

    def add(self, tag, line):
        with self.lock:
            self.lines.append((tag, line))

    def find(self, tag):
        with self.lock:
            return [line for t, line in self.lines if t == tag]

    def reset(self):
        with self.lock:
            self.lines.clear()


RECORDER = Recorder()


def parse_range(header, size):
    """(start, end exclusive) of a single "bytes=a-" or "bytes=a-b" range, or None."""
    match = re.fullmatch(r"bytes=(\d+)-(\d*)", header or "")
    if not match:
        return None
    start = int(match.group(1))
    end = int(match.group(2)) + 1 if match.group(2) else size
    return start, min(end, size)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("%s\n" % (fmt % args))

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def do_HEAD(self):
        self.handle_any()

    def handle_any(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        parts = [p for p in url.path.split("/") if p]
        if parts and parts[0].startswith("_"):
            return self.control(parts[0], query)
        tag = query.get("tag", [""])[0]
        if len(parts) >= 2 and parts[0] == "tag":
            tag, parts = parts[1], parts[2:]
        arrival = "%.1f" % (time.monotonic() * 1000)
        RECORDER.add(tag, "\t".join([self.command, self.path, self.headers.get("Range") or "-", str(len(body)),
                                     arrival]))
        try:
            self.behave(parts)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def control(self, name, query):
        if name == "_requests":
            text = "".join(line + "\n" for line in RECORDER.find(query.get("tag", [""])[0]))
            return self.answer(200, text.encode())
        if name == "_reset":
            RECORDER.reset()
            return self.answer(200, b"reset\n")
        return self.answer(404, b"no such control path\n")

    def answer(self, code, body, headers=()):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.close_connection = True

    def promise(self, size):
        self.send_response(200)
        self.send_header("Content-Length", str(size))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    def behave(self, parts):
        kind, args = (parts[0], [int(a) for a in parts[1:] if a.isdigit()]) if parts else ("", [])
        if kind == "data" and len(args) == 1:
            size = args[0]
            wanted = parse_range(self.headers.get("Range"), size)
            if wanted is None:
                return self.answer(200, pattern(0, size))
            start, end = wanted
            if start >= size:
                return self.answer(416, b"", [("Content-Range", "bytes */%d" % size)])
            return self.answer(206, pattern(start, end), [("Content-Range", "bytes %d-%d/%d" % (start, end - 1, size))])
        if kind == "cut" and len(args) == 2:
            return self.cut(*args)
        if kind == "full" and len(args) == 1:
            return self.answer(200, pattern(0, args[0]))
        if kind == "status" and len(args) == 1:
            return self.answer(args[0], ("status %d\n" % args[0]).encode())
        if kind in ("stall", "short") and len(args) == 2:
            size, sent = args
            self.promise(size)
            self.wfile.write(pattern(0, min(sent, size)))
            self.wfile.flush()
            if kind == "stall":
                self.wait_for_client_to_leave()
            return None
        if kind == "drop":
            self.close_connection = True
            return None
        if kind == "slow" and len(args) == 2:
            size, per_second = args
            self.promise(size)
            step = max(1, per_second // 10)
            for start in range(0, size, step):
                self.wfile.write(pattern(start, min(start + step, size)))
                self.wfile.flush()
                time.sleep(0.1)
            return None
        return self.answer(400, b"unknown fault path\n")

    def cut(self, size, at):
        wanted = parse_range(self.headers.get("Range"), size)
        start, end = wanted if wanted is not None else (0, size)
        if start >= size:
            return self.answer(416, b"", [("Content-Range", "bytes */%d" % size)])
        self.send_response(206 if wanted is not None else 200)
        self.send_header("Content-Length", str(end - start))
        if wanted is not None:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, end - 1, size))
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        stop = min(end, at) if start < at else end
        position = start
        while position < stop:
            count = min(STREAM_BLOCK, stop - position)
            offset = position % 256
            self.wfile.write(STREAM_PATTERN[offset:offset + count])
            position += count
        self.wfile.flush()
        return None

    def wait_for_client_to_leave(self):
        self.connection.settimeout(0.2)
        deadline = time.monotonic() + MAX_STALL_SECONDS
        while time.monotonic() < deadline:
            try:
                if self.connection.recv(1) == b"":
                    return
            except TimeoutError:
                continue
            except OSError:
                return


def main():
    port = int(sys.argv[1])
    server = ThreadingHTTPServer(("127.0.0.1", port), Handler)
    server.daemon_threads = True
    server.serve_forever()


if __name__ == "__main__":
    main()
