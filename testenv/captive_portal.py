#!/usr/bin/env python3
"""A network that answers with its own sign-in page, in front of a folder of
releases (what hotel and airport networks do until the player signs in).

    captive_portal.py <port> <www folder>

Listens on 127.0.0.1 only. Every GET is answered from the folder (200 with
the whole file, a Range header ignored; 404 for a missing file), except while
the portal is up for the request's case:

  GET /_portal?label=L&count=N[&file=F]
      the next N requests under /L/ (only those for the file F, when given)
      are answered 200 with an HTML sign-in page instead; the record of the
      case's requests starts anew
  GET /_requests?label=L
      JSON list of the requests under /L/ so far: {"file", "answer"}, answer
      "portal", "file" or "missing"

At most 64 requests are handled at once; stopped by its pid (SIGTERM).
"""
import http.server
import json
import os
import signal
import sys
import threading
import urllib.parse

SIGN_IN_PAGE = (b"<!DOCTYPE html><html><head><title>Guest Wi-Fi</title></head><body>"
                b"<h1>Welcome</h1><form action=\"/login\" method=\"post\">Room number "
                b"<input name=\"room\"><button>Sign in</button></form></body></html>\n")
MAX_HANDLERS = 64


class State:
    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.lock = threading.Lock()
        self.portal = {}    # label -> [count, file or None]
        self.requests = {}  # label -> [{"file", "answer"}]
        self.slots = threading.BoundedSemaphore(MAX_HANDLERS)


def make_handler(state):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def send_body(self, status, body, content_type):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def control(self, url):
            query = urllib.parse.parse_qs(url.query)
            label = query.get("label", [""])[0]
            if url.path == "/_portal":
                count = int(query.get("count", ["0"])[0])
                only = query.get("file", [None])[0]
                with state.lock:
                    state.portal[label] = [count, only]
                    state.requests[label] = []
                self.send_body(200, b"ok\n", "text/plain")
            else:
                with state.lock:
                    listed = list(state.requests.get(label, []))
                self.send_body(200, json.dumps(listed).encode(), "application/json")

        def do_GET(self):
            if not state.slots.acquire(blocking=False):
                self.send_body(503, b"busy\n", "text/plain")
                return
            try:
                self.answer()
            finally:
                state.slots.release()

        def answer(self):
            url = urllib.parse.urlsplit(self.path)
            if url.path in ("/_portal", "/_requests"):
                self.control(url)
                return
            parts = urllib.parse.unquote(url.path).lstrip("/").split("/", 1)
            label, file = parts[0], parts[1] if len(parts) > 1 else ""
            with state.lock:
                portal = state.portal.get(label)
                signed_in = True
                if portal and portal[0] > 0 and (portal[1] is None or portal[1] == file):
                    portal[0] -= 1
                    signed_in = False
            if not signed_in:
                self.record(label, file, "portal")
                self.send_body(200, SIGN_IN_PAGE, "text/html")
                return
            path = os.path.realpath(os.path.join(state.root, label, file))
            if not path.startswith(state.root + os.sep) or not os.path.isfile(path):
                self.record(label, file, "missing")
                self.send_body(404, b"not found\n", "text/plain")
                return
            with open(path, "rb") as f:
                body = f.read()
            self.record(label, file, "file")
            self.send_body(200, body, "application/octet-stream")

        def record(self, label, file, answer):
            with state.lock:
                state.requests.setdefault(label, []).append({"file": file, "answer": answer})

    return Handler


def main():
    if len(sys.argv) != 3:
        print("usage: captive_portal.py <port> <www folder>", file=sys.stderr)
        return 2
    state = State(sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), make_handler(state))
    server.daemon_threads = True
    signal.signal(signal.SIGTERM, lambda *_: threading.Thread(target=server.shutdown).start())
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
