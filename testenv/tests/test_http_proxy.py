"""The HTTP proxy stand-in as a real process on 127.0.0.1: an http request and
a CONNECT tunnel forwarded and logged, a host off the machine refused, the
407 mode."""
import http.server
import json
import socket
import threading
import unittest
import urllib.request

from tests.test_standins import StandIn, get


class Origin:
    """A plain HTTP server on 127.0.0.1 answering every GET with its path."""

    def __init__(self, test):
        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = ("origin " + self.path).encode()
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        test.addCleanup(self.server.server_close)
        test.addCleanup(self.server.shutdown)


def exchange(port, request):
    """Sends raw bytes to the proxy, returns everything it answers."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as conn:
        conn.sendall(request)
        data = b""
        while True:
            block = conn.recv(65536)
            if not block:
                return data
            data += block


class HttpProxyTest(unittest.TestCase):
    def setUp(self):
        self.proxy = StandIn(self, "http_proxy.py")
        self.origin = Origin(self)
        self.opener = urllib.request.build_opener(urllib.request.ProxyHandler(
            {"http": "http://127.0.0.1:%d" % self.proxy.port}))

    def log(self):
        return json.loads(get("http://127.0.0.1:%d/_requests" % self.proxy.port)[1])

    def test_forwards_and_logs_http_and_connect(self):
        url = "http://127.0.0.1:%d/file?x=1" % self.origin.port
        with self.opener.open(url, timeout=10) as reply:
            self.assertEqual(reply.read(), b"origin /file?x=1")
        target = "127.0.0.1:%d" % self.origin.port
        answer = exchange(self.proxy.port, ("CONNECT %s HTTP/1.1\r\nHost: %s\r\n\r\n"
                                            "GET /tunnelled HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"
                                            % (target, target)).encode())
        self.assertTrue(answer.startswith(b"HTTP/1.1 200 Connection established\r\n\r\nHTTP/1.0 200"), answer)
        self.assertTrue(answer.endswith(b"origin /tunnelled"), answer)
        self.assertEqual(self.log(), [{"method": "GET", "target": url, "answer": "forwarded"},
                                      {"method": "CONNECT", "target": target, "answer": "forwarded"}])

    def test_refuses_hosts_off_the_machine_and_asks_for_credentials_when_told(self):
        answer = exchange(self.proxy.port, b"CONNECT 192.0.2.1:443 HTTP/1.1\r\n\r\n")
        self.assertTrue(answer.startswith(b"HTTP/1.1 403"), answer)
        self.assertEqual(get("http://127.0.0.1:%d/_auth?on=1" % self.proxy.port)[0], 200)
        answer = exchange(self.proxy.port, ("GET http://127.0.0.1:%d/a HTTP/1.1\r\nProxy-Authorization: Basic eDp5"
                                            "\r\n\r\n" % self.origin.port).encode())
        self.assertTrue(answer.startswith(b"HTTP/1.1 407"), answer)
        self.assertIn(b"Proxy-Authenticate: Basic", answer)
        self.assertEqual([entry["answer"] for entry in self.log()], [403, 407])


if __name__ == "__main__":
    unittest.main()
