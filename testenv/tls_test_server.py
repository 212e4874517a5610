#!/usr/bin/env python3
"""The request test server of http_test_server.py over TLS (127.0.0.1:$PORT).

Its certificate, for IP 127.0.0.1, is signed by the test CA of the folder
given as the first argument (test_ca.py: made there by the first HTTPS
stand-in that starts, shared by the others): <folder>/tls_test_ca.pem is the
CA certificate that a client must be configured with to accept this server.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import http_test_server  # noqa: E402
import test_ca  # noqa: E402


def main():
    context = test_ca.server_context(sys.argv[1])
    server = http_test_server.make_server()
    server.socket = context.wrap_socket(server.socket, server_side=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
