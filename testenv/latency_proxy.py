#!/usr/bin/env python3
"""A TCP forwarding proxy on 127.0.0.1 that adds round-trip time, as a client
sees it over the internet: every new connection waits one round trip before
its first bytes go through (the TCP handshake), and every request waits one
more (the request's own trip), so the first request on a new connection costs
two round trips and each further request on a kept connection one.
With --rate-kib, the answers of every connection together pass at most that
many KiB per second, as through one access line.

    latency_proxy.py <listen port> <server port> [--rtt-ms 20] [--rate-kib N] [--lifetime-s 3600]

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


class SharedRate:
    """One line's rate for all connections: each block waits for its turn,
    then for the time its bytes take at that rate."""

    def __init__(self, bytes_per_second):
        self.rate = float(bytes_per_second)
        self.lock = threading.Lock()
        self.free_at = 0.0  # when the line has sent every block given so far

    def take(self, size):
        with self.lock:
            start = max(time.monotonic(), self.free_at)
            self.free_at = start + size / self.rate
            until = self.free_at
        time.sleep(max(0.0, until - time.monotonic()))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("listen_port", type=int)
    parser.add_argument("server_port", type=int)
    parser.add_argument("--rtt-ms", type=float, default=20.0)
    parser.add_argument("--rate-kib", type=float, default=0.0, help="0: no limit")
    parser.add_argument("--lifetime-s", type=float, default=3600.0)
    args = parser.parse_args()
    rtt = args.rtt_ms / 1000.0
    rate = SharedRate(args.rate_kib * 1024) if args.rate_kib > 0 else None

    def on_connection(client):
        time.sleep(rtt)  # the handshake
        try:
            upstream = tcp_relay.connect(args.server_port)
        except OSError:
            client.close()
            return
        state = {"client_turn": True}  # the next client block starts a request
        lock = threading.Lock()

        def hook(direction, data):
            if direction == tcp_relay.TO_CLIENT:
                with lock:
                    state["client_turn"] = True
                if rate:
                    rate.take(len(data))
                return
            with lock:
                starts_request = state["client_turn"]
                state["client_turn"] = False
            if starts_request:
                time.sleep(rtt)

        tcp_relay.relay(client, upstream, hook)

    print("ready", flush=True)
    tcp_relay.serve(args.listen_port, on_connection, args.lifetime_s)


if __name__ == "__main__":
    sys.exit(main())
