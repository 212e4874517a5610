"""Byte relays between two TCP sockets on 127.0.0.1, for test and benchmark
stand-ins that sit between a client and a server (the latency proxy; any
forwarding proxy).

    serve(port, on_connection, lifetime)   accept loop on 127.0.0.1:<port>,
                                           one thread per connection
    relay(client, upstream, hook)          copies both ways until either side
                                           closes; hook(direction, data) runs
                                           before each block is forwarded
"""
import socket
import threading
import time

BLOCK = 65536
TO_SERVER = "to-server"
TO_CLIENT = "to-client"


def _pump(source, target, direction, hook, done):
    try:
        while True:
            data = source.recv(BLOCK)
            if not data:
                break
            if hook:
                hook(direction, data)
            target.sendall(data)
    except OSError:
        pass
    finally:
        done.set()
        for sock in (source, target):
            try:
                sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def relay(client, upstream, hook=None):
    """Copies client <-> upstream until one side closes; closes both."""
    done = threading.Event()
    back = threading.Thread(target=_pump, args=(upstream, client, TO_CLIENT, hook, done), daemon=True)
    back.start()
    _pump(client, upstream, TO_SERVER, hook, done)
    back.join()
    client.close()
    upstream.close()


def connect(port):
    sock = socket.create_connection(("127.0.0.1", port))
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    return sock


def serve(port, on_connection, lifetime):
    """Accepts on 127.0.0.1:<port> for at most <lifetime> seconds, calling
    on_connection(client socket) on a thread of its own for each."""
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(128)
    listener.settimeout(1.0)
    end = time.monotonic() + lifetime
    while time.monotonic() < end:
        try:
            client, _ = listener.accept()
        except socket.timeout:
            continue
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        threading.Thread(target=on_connection, args=(client,), daemon=True).start()
    listener.close()
