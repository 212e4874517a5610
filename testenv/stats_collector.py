#!/usr/bin/env python3
"""Stand-in for the statistics service: accepts the posts both programs make
and stores every record it receives, for tests to read back.

    stats_collector.py <port> [<SQLite database file>] [--tls <folder>]

Listens on 127.0.0.1 only (default database: in memory); with --tls it
speaks HTTPS with a certificate of the test CA in <folder> (test_ca.py;
clients trust <folder>/tls_test_ca.pem). POST "/tessaria"
takes the body as it arrives (no form decoding; any content type) in one of
the forms the programs send:

  "json3=" + JSON array with one launcher event record
  "json=[" + one launcher action report + "]"
  "json=[" + engine transfer records separated by "," + "]"

Every post is stored with its form and body; every element of its array is
stored as a record (compact JSON, members in their received order). A body
of another form or with broken JSON is stored as rejected and answered 400.

Read back (GET):
  /_posts      JSON array of {"id", "path", "form", "content_type", "accepted", "body"}
               (?contains=<text>: only the posts whose body contains the text)
  /_records    JSON array of {"post", "form", "record"} (record: the object)
               (?contains=<text>: only the records that contain the text, as stored, or
               whose post's body does)
  /_reset      forgets everything
"""
import argparse
import json
import os
import sqlite3
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin_http  # noqa: E402

FORMS = (("json3=", "json3"), ("json=", "json"))


class Store:
    def __init__(self, path):
        self.lock = threading.Lock()
        self.db = sqlite3.connect(path, check_same_thread=False)
        self.db.executescript(
            "CREATE TABLE IF NOT EXISTS posts (id INTEGER PRIMARY KEY, path TEXT, form TEXT, content_type TEXT,"
            " accepted INTEGER, body TEXT);"
            "CREATE TABLE IF NOT EXISTS records (id INTEGER PRIMARY KEY, post INTEGER, record TEXT);")

    def add(self, path, form, content_type, body, records):
        with self.lock, self.db:
            cursor = self.db.execute(
                "INSERT INTO posts (path, form, content_type, accepted, body) VALUES (?, ?, ?, ?, ?)",
                (path, form, content_type, int(records is not None), body))
            for record in records or []:
                self.db.execute("INSERT INTO records (post, record) VALUES (?, ?)",
                                (cursor.lastrowid, json.dumps(record, ensure_ascii=False, separators=(",", ":"))))

    def posts(self, contains=""):
        with self.lock:
            rows = self.db.execute(
                "SELECT id, path, form, content_type, accepted, body FROM posts WHERE instr(body, ?) > 0 ORDER BY id",
                (contains,)).fetchall()
        return [{"id": r[0], "path": r[1], "form": r[2], "content_type": r[3], "accepted": bool(r[4]), "body": r[5]}
                for r in rows]

    def records(self, contains=""):
        with self.lock:
            rows = self.db.execute(
                "SELECT records.post, posts.form, records.record FROM records JOIN posts ON posts.id = records.post"
                " WHERE instr(records.record, ?) > 0 OR instr(posts.body, ?) > 0 ORDER BY records.id",
                (contains, contains)).fetchall()
        return [{"post": r[0], "form": r[1], "record": json.loads(r[2])} for r in rows]

    def reset(self):
        with self.lock, self.db:
            self.db.execute("DELETE FROM records")
            self.db.execute("DELETE FROM posts")


def parse_body(text):
    """(form, list of records) or (form or "", None) when the body is not acceptable."""
    for prefix, form in FORMS:
        if text.startswith(prefix):
            try:
                value = json.loads(text[len(prefix):])
            except ValueError:
                return form, None
            if not isinstance(value, list) or (form == "json3" and len(value) != 1):
                return form, None
            return form, value
    return "", None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    store = None

    def log_message(self, fmt, *args):
        sys.stderr.write("%s\n" % (fmt % args))

    def answer(self, code, body, content_type="text/plain"):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length > 0 else b""
        if urllib.parse.urlsplit(self.path).path != "/tessaria":
            return self.answer(404, b"not here\n")
        text = raw.decode("utf-8", errors="replace")
        form, records = parse_body(text)
        self.store.add(self.path, form, self.headers.get("Content-Type") or "", text, records)
        if records is None:
            return self.answer(400, b"rejected\n")
        return self.answer(200, b"ok\n")

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        path = url.path
        if path == "/_posts":
            contains = urllib.parse.parse_qs(url.query).get("contains", [""])[0]
            return self.answer(200, json.dumps(self.store.posts(contains), ensure_ascii=False).encode(),
                               "application/json")
        if path == "/_records":
            contains = urllib.parse.parse_qs(url.query).get("contains", [""])[0]
            return self.answer(200, json.dumps(self.store.records(contains), ensure_ascii=False).encode(),
                               "application/json")
        if path == "/_reset":
            self.store.reset()
            return self.answer(200, b"reset\n")
        return self.answer(404, b"not here\n")


def main():
    parser = argparse.ArgumentParser(description="statistics service stand-in")
    parser.add_argument("port", type=int)
    parser.add_argument("database", nargs="?", default=":memory:")
    parser.add_argument("--tls", metavar="FOLDER", help="serve HTTPS with the test CA of FOLDER")
    args = parser.parse_args()
    Handler.store = Store(args.database)
    standin_http.make_server(args.port, Handler, args.tls).serve_forever()


if __name__ == "__main__":
    main()
