#!/usr/bin/env python3
"""Local HTTP server for the launcher's request tests (127.0.0.1:$PORT only).

Paths:
  /echo            answers "<METHOD> <path>\n", the request headers (one per
                   line, names in lower case) and, after a blank line, the body
  /big?n=<count>   answers <count> bytes of "x"
  /redirect        302 to /echo
  /redirect?to=<u> 302 to the address u (&code=<c>: that status instead, e.g.
                   307, which keeps a POST a POST)
  /notfound        404 with a small error page
  /stall           reads the request and answers only after 15 s
  /partial?n=<c>[&tag=<t>]
                   promises <c> bytes of "x", sends the first half of them at
                   once and the rest only after 15 s
  /_halves?tag=<t> answers how many /partial answers of tag t have sent their
                   first half
  /reply?text=<t>  answers the text t (URL-decoded) as it stands
"""
import collections
import http.server
import os
import socketserver
import sys
import threading
import time
import urllib.parse

# Per tag: the /partial answers whose first half has been sent.
halves_sent = collections.Counter()
halves_lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        sys.stderr.write("%s %s\n" % (self.address_string(), fmt % args))

    def _body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    def _send(self, code, body, headers=()):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def _handle(self):
        url = urllib.parse.urlsplit(self.path)
        body = self._body()
        if url.path == "/echo":
            lines = ["%s %s" % (self.command, self.path)]
            lines += ["%s: %s" % (k.lower(), v) for k, v in self.headers.items()]
            self._send(200, ("\n".join(lines) + "\n\n").encode() + body)
        elif url.path == "/big":
            count = int(urllib.parse.parse_qs(url.query).get("n", ["0"])[0])
            self._send(200, b"x" * min(count, 1 << 20))
        elif url.path == "/redirect":
            query = urllib.parse.parse_qs(url.query)
            target = query.get("to", ["/echo"])[0]
            self._send(int(query.get("code", ["302"])[0]), b"", [("Location", target)])
        elif url.path == "/notfound":
            self._send(404, b"<html>not found</html>")
        elif url.path == "/reply":
            text = urllib.parse.parse_qs(url.query).get("text", [""])[0]
            self._send(200, text.encode())
        elif url.path == "/partial":
            count = int(urllib.parse.parse_qs(url.query).get("n", ["0"])[0])
            self.send_response(200)
            self.send_header("Content-Length", str(count))
            self.end_headers()
            self.wfile.write(b"x" * (count // 2))
            self.wfile.flush()
            tag = urllib.parse.parse_qs(url.query).get("tag", [""])[0]
            with halves_lock:
                halves_sent[tag] += 1
            time.sleep(15)
            self.wfile.write(b"x" * (count - count // 2))
        elif url.path == "/_halves":
            tag = urllib.parse.parse_qs(url.query).get("tag", [""])[0]
            with halves_lock:
                count = halves_sent[tag]
            self._send(200, str(count).encode())
        elif url.path == "/stall":
            time.sleep(15)
            self._send(200, b"late")
        else:
            self._send(400, b"unknown path")

    do_GET = _handle
    do_POST = _handle


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def make_server():
    return Server(("127.0.0.1", int(os.environ["PORT"])), Handler)


if __name__ == "__main__":
    make_server().serve_forever()
