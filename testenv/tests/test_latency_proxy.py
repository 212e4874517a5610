"""The latency proxy as a real process on 127.0.0.1: answers pass through
intact, and with --rate-kib the answers of all connections together take at
least their bytes' time at that rate (a lower bound, never an upper one)."""
import http.server
import threading
import time
import unittest
import urllib.request

from tests.test_standins import StandIn

BODY = bytes(range(256)) * 2048  # 512 KiB


class Origin:
    def __init__(self, test):
        class Handler(http.server.BaseHTTPRequestHandler):
            protocol_version = "HTTP/1.1"

            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Length", str(len(BODY)))
                self.end_headers()
                self.wfile.write(BODY)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        test.addCleanup(self.server.server_close)
        test.addCleanup(self.server.shutdown)


class LatencyProxyRateTest(unittest.TestCase):
    def test_two_connections_share_the_rate(self):
        origin = Origin(self)
        proxy = StandIn(self, "latency_proxy.py", str(origin.server.server_address[1]), "--rtt-ms", "0",
                        "--rate-kib", "2048")
        bodies = []

        def fetch():
            with urllib.request.urlopen("http://127.0.0.1:%d/" % proxy.port, timeout=20) as reply:
                bodies.append(reply.read())

        started = time.monotonic()
        threads = [threading.Thread(target=fetch) for _ in range(2)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(30)
        elapsed = time.monotonic() - started
        self.assertEqual(bodies, [BODY, BODY])
        # 1 MiB in all at 2 MiB/s: half a second, whichever connection carried it.
        self.assertGreaterEqual(elapsed, 0.45)


if __name__ == "__main__":
    unittest.main()
