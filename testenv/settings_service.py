#!/usr/bin/env python3
"""Stand-in for the operator's settings service: tells the launcher where the
update server is.

    settings_service.py <port> [--mirrors <reply>] [--mirrors-for <apiid>=<reply> ...] [--tls <folder>]

GET /loadset/loadresget.php?apiid=<digits> answers the mirror list the
service was started with (the reply text as given, usually one or more base
URLs joined by ","; empty by default), or the list given for that apiid with
--mirrors-for. An apiid that is missing or not all digits gets 400; other
paths 404.
GET /_requests lists the requests answered (JSON), for tests.
POST /_mirrors with the reply as body replaces the mirror list while the
service runs; POST /_mirrors?apiid=<digits> the list of that apiid.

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


def reply_for(query, replies):
    """(status, body) for the query text of a request; replies maps an apiid to
    its mirror list, "" to the list of every other apiid."""
    values = urllib.parse.parse_qs(query, keep_blank_values=True).get("apiid", [])
    if len(values) != 1 or not values[0].isascii() or not values[0].isdigit():
        return 400, "apiid: digits expected\n"
    return 200, replies.get(values[0], replies[""])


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
    parser.add_argument("--mirrors", default="", help="the reply: base URLs joined by ','")
    parser.add_argument("--mirrors-for", action="append", default=[], metavar="APIID=REPLY")
    parser.add_argument("--tls", metavar="FOLDER", help="serve HTTPS with the test CA of FOLDER")
    args = parser.parse_args()
    replies = {"": args.mirrors, **parse_mirrors_for(args.mirrors_for)}

    class Handler(standin_http.StandInHandler):
        def answer_get(self, url):
            if url.path != PATH:
                return self.answer(404, "not here\n")
            return self.answer(*reply_for(url.query, replies))

        def control_post(self, url, body):
            if url.path != "/_mirrors":
                return self.answer(404, "no such control\n")
            apiid = urllib.parse.parse_qs(url.query).get("apiid", [""])[0]
            if apiid and not (apiid.isascii() and apiid.isdigit()):
                return self.answer(400, "apiid: digits expected\n")
            replies[apiid] = body.decode("utf-8")
            return self.answer(200, "ok\n")

    standin_http.serve(args.port, Handler, args.tls)


if __name__ == "__main__":
    main()
