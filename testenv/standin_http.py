"""What the small stand-in services share: a threading server on 127.0.0.1,
plain or TLS with the shared test CA (test_ca.py), a log of the requests it
answered that tests read back at "/_requests", control POSTs under "/_" that
change its answers while it runs (so one started as a test fixture can serve
each test), and the answer helper."""
import json
import os
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import test_ca  # noqa: E402


class RequestLog:
    def __init__(self):
        self.lock = threading.Lock()
        self.entries = []

    def add(self, method, path, **details):
        with self.lock:
            self.entries.append({"method": method, "path": path, **details})

    def all(self):
        with self.lock:
            return list(self.entries)


class StandInHandler(BaseHTTPRequestHandler):
    """Base of the stand-ins' handlers: routes GET "/_requests" to the log and
    everything else to answer_get (to be overridden)."""
    protocol_version = "HTTP/1.1"
    log = None

    def log_message(self, fmt, *args):
        sys.stderr.write("%s\n" % (fmt % args))

    def answer(self, code, body, content_type="text/plain; charset=utf-8"):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.close_connection = True

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/_requests":
            return self.answer(200, json.dumps(self.log.all(), ensure_ascii=False), "application/json")
        self.log.add("GET", self.path)
        return self.answer_get(url)

    def answer_get(self, url):
        return self.answer(404, "not here\n")

    def do_POST(self):
        """POSTs to paths under "/_" change what the stand-in answers (control_post)."""
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        url = urllib.parse.urlsplit(self.path)
        if not url.path.startswith("/_"):
            self.log.add("POST", self.path)
            return self.answer(405, "GET only\n")
        return self.control_post(url, body)

    def control_post(self, url, body):
        return self.answer(404, "no such control\n")


def make_server(port, handler_class, tls_folder=None):
    """A threading server on 127.0.0.1:port; HTTPS with a certificate of the
    shared test CA in tls_folder when one is given. The certificate is made
    before the port is bound: once the port listens, the service is ready."""
    context = test_ca.server_context(tls_folder) if tls_folder else None
    server = ThreadingHTTPServer(("127.0.0.1", port), handler_class)
    server.daemon_threads = True
    if context:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    return server


def serve(port, handler_class, tls_folder=None):
    """Serves a StandInHandler class until the process is stopped."""
    handler_class.log = RequestLog()
    make_server(port, handler_class, tls_folder).serve_forever()
