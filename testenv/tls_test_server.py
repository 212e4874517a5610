#!/usr/bin/env python3
"""The request test server of http_test_server.py over TLS (127.0.0.1:$PORT).

At start-up it makes, with the host's openssl, a test CA and a server
certificate for IP 127.0.0.1 signed by it, in the folder given as the first
argument: <folder>/tls_test_ca.pem is the CA certificate that a client must be
configured with to accept this server.
"""
import os
import ssl
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import http_test_server  # noqa: E402


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(folder, work):
    ca_key, ca_cert = os.path.join(work, "ca.key"), os.path.join(work, "ca.pem")
    key, csr, cert = os.path.join(work, "server.key"), os.path.join(work, "server.csr"), os.path.join(work, "server.pem")
    ext = os.path.join(work, "server.ext")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca_cert,
            "-days", "2", "-subj", "/CN=Tessaria Test CA")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    with open(ext, "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n")
    openssl("x509", "-req", "-in", csr, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial",
            "-out", cert, "-days", "2", "-extfile", ext)
    os.makedirs(folder, exist_ok=True)
    with open(ca_cert, "rb") as src, open(os.path.join(folder, "tls_test_ca.pem"), "wb") as dst:
        dst.write(src.read())
    return cert, key


def main():
    folder = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        cert, key = make_certificates(folder, work)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
        server = http_test_server.make_server()
        server.socket = context.wrap_socket(server.socket, server_side=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
