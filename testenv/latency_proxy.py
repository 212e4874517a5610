#!/usr/bin/env python3
"""A TCP forwarding proxy on 127.0.0.1 that adds round-trip time, as a client
sees it over the internet: every new connection waits one round trip before
its first bytes go through (the TCP handshake), and every request waits one
more (the request's own trip), so the first request on a new connection costs
two round trips and each further request on a kept connection one.

    latency_proxy.py <listen port> <server port> [--rtt-ms 20] [--lifetime-s 3600]

A "request" is the first block the client sends after the server has
answered (HTTP/1.1 without pipelining). The answer's bytes are not delayed.
Runs until it is killed (by its pid) or for <lifetime> seconds at most.
Prints "ready" once it listens.
"""
import argparse
import sys
import threading
import time

import tcp_relay


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("listen_port", type=int)
    parser.add_argument("server_port", type=int)
    parser.add_argument("--rtt-ms", type=float, default=20.0)
    parser.add_argument("--lifetime-s", type=float, default=3600.0)
    args = parser.parse_args()
    rtt = args.rtt_ms / 1000.0

    def on_connection(client):
        time.sleep(rtt)  # the handshake
        try:
            upstream = tcp_relay.connect(args.server_port)
        except OSError:
            client.close()
            return
        state = {"client_turn": True}  # the next client block starts a request
        lock = threading.Lock()

        def hook(direction, _data):
            with lock:
                if direction == tcp_relay.TO_CLIENT:
                    state["client_turn"] = True
                    return
                starts_request = state["client_turn"]
                state["client_turn"] = False
            if starts_request:
                time.sleep(rtt)

        tcp_relay.relay(client, upstream, hook)

    print("ready", flush=True)
    tcp_relay.serve(args.listen_port, on_connection, args.lifetime_s)


if __name__ == "__main__":
    sys.exit(main())
