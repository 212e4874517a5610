#!/usr/bin/env python3
"""The test certificate authority that the HTTPS stand-ins share.

Every HTTPS stand-in started with the same folder uses one CA: the first one
makes it (<folder>/tls_test_ca.pem and its key), later ones reuse it while it
is valid for another day, and each signs its own server certificate for IP
127.0.0.1 and "localhost". A client trusts all of them with the one file
<folder>/tls_test_ca.pem (the launcher's HTTPS_CA_FILE, curl's --cacert).

    test_ca.py <folder>      makes the CA (if needed) and prints the CA file's path
    test_ca.py <folder> --server-cert <cert.pem> <key.pem>
                             also writes a server certificate for 127.0.0.1 and
                             its key there (for a server such as nginx)
"""
import fcntl
import os
import ssl
import subprocess
import sys
import tempfile

CA_FILE = "tls_test_ca.pem"
CA_KEY = "tls_test_ca.key"


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def _valid_for_a_day(cert):
    if not os.path.exists(cert):
        return False
    result = subprocess.run(["openssl", "x509", "-checkend", "86400", "-noout", "-in", cert],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return result.returncode == 0


def ensure_ca(folder):
    """The paths of the CA certificate and key in folder, made when missing or about to expire."""
    os.makedirs(folder, exist_ok=True)
    cert, key = os.path.join(folder, CA_FILE), os.path.join(folder, CA_KEY)
    with open(os.path.join(folder, "tls_test_ca.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)  # stand-ins starting together make it once
        if not (_valid_for_a_day(cert) and os.path.exists(key)):
            with tempfile.TemporaryDirectory(dir=folder) as work:
                new_cert, new_key = os.path.join(work, CA_FILE), os.path.join(work, CA_KEY)
                openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", new_key, "-out", new_cert,
                        "-days", "3", "-subj", "/CN=Tessaria Test CA")
                os.chmod(new_key, 0o600)
                os.replace(new_key, key)
                os.replace(new_cert, cert)
    return cert, key


def issue_server_certificate(folder, cert, key):
    """Writes a fresh certificate for 127.0.0.1 and "localhost", signed by the folder's CA, and its key."""
    ca_cert, ca_key = ensure_ca(folder)
    with tempfile.TemporaryDirectory() as work:
        csr, ext = os.path.join(work, "server.csr"), os.path.join(work, "server.ext")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
        with open(ext, "w") as f:
            f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n")
        # The CA key is read under the lock so that a concurrent renewal cannot swap it midway.
        with open(os.path.join(folder, "tls_test_ca.lock"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_SH)
            openssl("x509", "-req", "-in", csr, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial",
                    "-CAserial", os.path.join(work, "ca.srl"), "-out", cert, "-days", "2", "-extfile", ext)


def server_context(folder):
    """A TLS server context with a fresh certificate for 127.0.0.1 signed by the folder's CA."""
    with tempfile.TemporaryDirectory() as work:
        cert, key = os.path.join(work, "server.pem"), os.path.join(work, "server.key")
        issue_server_certificate(folder, cert, key)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(cert, key)
    return context


if __name__ == "__main__":
    if len(sys.argv) == 5 and sys.argv[2] == "--server-cert":
        issue_server_certificate(sys.argv[1], sys.argv[3], sys.argv[4])
    elif len(sys.argv) != 2:
        sys.exit("usage: test_ca.py <folder> [--server-cert <cert.pem> <key.pem>]")
    print(ensure_ca(sys.argv[1])[0])
