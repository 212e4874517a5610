#!/usr/bin/env python3
"""Stand-in for the verification service of the launcher's verification
dialog. It sends no text message and no mail: a "send" is only logged and
answered; a check accepts exactly the code it was started with.

    verification_service.py <port> --code <digits> [--tls <folder>]

GET /sms/smssend/?phone=<digits>&id=298340&uin=<account>
GET /email/emailsend/?email=<address>&long=<language>&uin=<account>&checktype=2
    {"code":0,"msg":"sent"} when every parameter is there once and well formed
    (phone digits, an "@" in the address), else {"code":1,"msg":...}.
GET /sms/smsverify/?phone=<digits>&verify_code=<code>&uin=<account>
GET /email/emailverify/?email=<address>&long=<language>&uin=<account>&verify_code=<code>
    {"code":0,"msg":"verified"} for the right code, else {"code":2,...}.
Other paths: 404 with an HTML error page (a client that takes any reply
for a success would take that one too). Answers are JSON in UTF-8 with
status 200.
GET /_requests lists the requests answered (JSON, the paths as sent), for
tests.

With --tls <folder> it speaks HTTPS with a certificate of the test CA in that
folder (test_ca.py). Listens on 127.0.0.1 only.
"""
import argparse
import json
import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin_http  # noqa: E402

# path -> (required parameters, kind)
ROUTES = {
    "/sms/smssend/": (("phone", "id", "uin"), "send"),
    "/email/emailsend/": (("email", "long", "uin", "checktype"), "send"),
    "/sms/smsverify/": (("phone", "verify_code", "uin"), "check"),
    "/email/emailverify/": (("email", "long", "uin", "verify_code"), "check"),
}

ERROR_PAGE = "<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>\n"


def reply_for(path, query, code):
    """(status, body, content type) for one request."""
    if path not in ROUTES:
        return 404, ERROR_PAGE, "text/html; charset=utf-8"
    required, kind = ROUTES[path]
    try:
        values = urllib.parse.parse_qs(query, keep_blank_values=True, strict_parsing=True,
                                       encoding="utf-8", errors="strict")
    except (ValueError, UnicodeDecodeError):
        values = None
    problem = None
    if values is None:
        problem = "malformed query"
    else:
        for name in required:
            if len(values.get(name, [])) != 1 or not values[name][0]:
                problem = "%s: one value expected" % name
                break
        extra = set(values) - set(required)
        if not problem and extra:
            problem = "unknown parameter %s" % sorted(extra)[0]
    if not problem and "phone" in values and not (values["phone"][0].isascii() and values["phone"][0].isdigit()):
        problem = "phone: digits expected"
    if not problem and "email" in values and "@" not in values["email"][0]:
        problem = "email: no address"
    if not problem and "id" in values and values["id"][0] != "298340":
        problem = "id: unknown template"
    if not problem and "checktype" in values and values["checktype"][0] != "2":
        problem = "checktype: 2 expected"
    if problem:
        return 200, json.dumps({"code": 1, "msg": problem}), "application/json"
    if kind == "send":
        return 200, json.dumps({"code": 0, "msg": "sent"}), "application/json"
    if values["verify_code"][0] != code:
        return 200, json.dumps({"code": 2, "msg": "wrong code"}), "application/json"
    return 200, json.dumps({"code": 0, "msg": "verified"}), "application/json"


def main():
    parser = argparse.ArgumentParser(description="verification service stand-in")
    parser.add_argument("port", type=int)
    parser.add_argument("--code", required=True, help="the one code a check accepts (digits)")
    parser.add_argument("--tls", metavar="FOLDER", help="serve HTTPS with the test CA of FOLDER")
    args = parser.parse_args()
    if not (args.code.isascii() and args.code.isdigit()):
        raise SystemExit("--code wants digits")

    class Handler(standin_http.StandInHandler):
        def answer_get(self, url):
            return self.answer(*reply_for(url.path, url.query, args.code))

    standin_http.serve(args.port, Handler, args.tls)


if __name__ == "__main__":
    main()
