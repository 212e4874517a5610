#!/usr/bin/env python3
"""Stand-in for the operator's settings service: tells the launcher where the
update server is.

    settings_service.py <port> --mirrors <reply> [--mirrors-for <apiid>=<reply> ...] [--tls <folder>]

GET /loadset/loadresget.php?apiid=<digits> answers the mirror list the
service was started with (the reply text as given, usually one or more base
URLs joined by ","), or the list given for that apiid with --mirrors-for. An
apiid that is missing or not all digits gets 400; other paths 404.
GET /_requests lists the requests answered (JSON), for tests.

With --tls <folder> it speaks HTTPS with a certificate of the test CA in that
folder (test_ca.py; clients trust <folder>/tls_test_ca.pem). Listens on
127.0.0.1 only.
"""
import argparse
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin_http  # noqa: E402

PATH = "/loadset/loadresget.php"


def reply_for(query, default, per_apiid):
    """(status, body) for the query text of a request."""
    values = urllib.parse.parse_qs(query, keep_blank_values=True).get("apiid", [])
    if len(values) != 1 or not values[0].isascii() or not values[0].isdigit():
        return 400, "apiid: digits expected\n"
    return 200, per_apiid.get(values[0], default)


def parse_mirrors_for(items):
    table = {}
    for item in items:
        apiid, sep, reply = item.partition("=")
        if not sep or not apiid.isdigit():
            raise SystemExit("--mirrors-for wants <apiid>=<reply>, got %r" % item)
        table[apiid] = reply
    return table


def main():
    parser = argparse.ArgumentParser(description="settings service stand-in")
    parser.add_argument("port", type=int)
    parser.add_argument("--mirrors", required=True, help="the reply: base URLs joined by ','")
    parser.add_argument("--mirrors-for", action="append", default=[], metavar="APIID=REPLY")
    parser.add_argument("--tls", metavar="FOLDER", help="serve HTTPS with the test CA of FOLDER")
    args = parser.parse_args()
    per_apiid = parse_mirrors_for(args.mirrors_for)

    class Handler(standin_http.StandInHandler):
        def answer_get(self, url):
            if url.path != PATH:
                return self.answer(404, "not here\n")
            return self.answer(*reply_for(url.query, args.mirrors, per_apiid))

    standin_http.serve(args.port, Handler, args.tls)


if __name__ == "__main__":
    main()
