#!/usr/bin/env python3
"""Stand-in for the web service that publishes the client version file.

    version_file_service.py <port> [--channel <channel_id>=<version_init> ... | --body <file>] [--tls <folder>]

GET on each of the version file's paths
    /game/version.json        domestic edition
    /game/version-test.json   domestic edition, test version (dev 1)
    /web/game/version.json    overseas edition
answers the same JSON document: {"newVersion": [{"channel_id": ..., "version_init": ...}, ...]}
with one object per --channel, in the order given (a channel given as
"<id>=" gets an object without "version_init"; none: an empty array), or
the bytes of --body as they are (for malformed or unusual files). Other
paths: 404.
GET /_requests lists the requests answered (JSON), for tests.
POST /_version with a document as body replaces what every path answers
while the service runs.

With --tls <folder> it speaks HTTPS with a certificate of the test CA in that
folder (test_ca.py). Listens on 127.0.0.1 only.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin_http  # noqa: E402

PATHS = ("/game/version.json", "/game/version-test.json", "/web/game/version.json")


def version_document(channels):
    """The version file for [(channel_id, version_init or None), ...]."""
    entries = []
    for channel_id, version_init in channels:
        entry = {"channel_id": channel_id}
        if version_init is not None:
            entry["version_init"] = version_init
        entries.append(entry)
    return json.dumps({"newVersion": entries}, ensure_ascii=False)


def parse_channels(items):
    channels = []
    for item in items:
        channel_id, sep, version_init = item.partition("=")
        if not sep or not channel_id:
            raise SystemExit("--channel wants <channel_id>=<version_init>, got %r" % item)
        channels.append((channel_id, version_init or None))
    return channels


def main():
    parser = argparse.ArgumentParser(description="version file stand-in")
    parser.add_argument("port", type=int)
    source = parser.add_mutually_exclusive_group()
    source.add_argument("--channel", action="append", default=[], metavar="ID=VERSION")
    source.add_argument("--body", metavar="FILE", help="serve this file's bytes as the version file")
    parser.add_argument("--tls", metavar="FOLDER", help="serve HTTPS with the test CA of FOLDER")
    args = parser.parse_args()
    document = {}
    if args.body:
        with open(args.body, "rb") as f:
            document["body"] = f.read()
    else:
        document["body"] = version_document(parse_channels(args.channel)).encode("utf-8")

    class Handler(standin_http.StandInHandler):
        def answer_get(self, url):
            if url.path not in PATHS:
                return self.answer(404, "not here\n")
            return self.answer(200, document["body"], "application/json")

        def control_post(self, url, body):
            if url.path != "/_version":
                return self.answer(404, "no such control\n")
            document["body"] = body
            return self.answer(200, "ok\n")

    standin_http.serve(args.port, Handler, args.tls)


if __name__ == "__main__":
    main()
