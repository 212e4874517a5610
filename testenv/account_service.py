#!/usr/bin/env python3
"""Stand-in for the game's account service: sign-in and quick registration.

    account_service.py <port> [--tls <folder>] [--account UIN:PASSWORD[:QUESTION:ANSWER]] ...
                       [--envelope-salt HEX] [--question-salt HEX] [--aes-key TEXT] [--aes-iv TEXT]

POST /login/auth_security takes the launcher's signed JSON envelope (UTF-8).
It checks the envelope's signature ("auth": MD5 of "source=<source>&target=
<target>&time=<time>" + the envelope salt) and, for a question sign-in, the
question's signature with the question salt; both salts are the ones the
launcher uses by default unless given. It answers JSON:

  code 0      "iv" (rotation text) and "authinfo" / "baseinfo", each an
              AES-256-CBC cipher text of a JSON object (PKCS#7 padding, key and
              IV the launcher's reply cipher), Base64, its first N characters
              moved to its end, N the number the digits of "iv" write;
              authinfo {"Uin", "token", "sign"}, baseinfo {"LastLoginTime",
              "isloginsafeverify"}
  code 1001   wrong account or password / answer ("msg" says so)
  code 1002   bad signature, malformed envelope or text that is not UTF-8
  code 1003   unknown token
  code 7012   registration from a device that already registered

Registration ("reg") makes a new account whose password is the device
identifier; a token sign-in ("authinfo_auth") signs in the account the token
was issued for. Accounts are known from --account (several allowed; question
numbers are 9018 to 9023 or 9028 to 9033).

GET /_requests lists the requests (path, the parsed envelope, whether its
signature held and the code answered). POST /_reset forgets registrations,
the request log, any hold and any scripted reply; POST /_hold with a number
of milliseconds as body holds every answer that long (at most 10000). POST
/_script with a JSON list of replies answers the next requests with them, one
each, whatever they ask: {"code": <n>, "msg": <text>} as it stands, and for
code 0 also "authinfo" and "baseinfo", each an object or a raw JSON text that
is protected as usual (a raw text can hold what Python would not write, such
as 1e300). With --tls <folder> it speaks HTTPS with a certificate
of the shared test CA (test_ca.py). Listens on 127.0.0.1 only.
"""
import argparse
import base64
import hashlib
import json
import os
import re
import secrets
import subprocess
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import standin_http  # noqa: E402

PATH = "/login/auth_security"
ENVELOPE_SALT = "7c2e91d04b8a56f3e0d17a9c4b62f8e5"
QUESTION_SALT = "a94f0c3e72d81b65c0e9f4a27d3b85e1"
AES_KEY = "5d0e9a2c7b41f83e6a1d0c95b27e48f3"
AES_IV = "b3e07a1f9c52d846"
FIRST_NEW_UIN = 20000001


def md5(text):
    return hashlib.md5(text.encode("utf-8")).hexdigest()


def aes_cbc(plain, key, iv):
    """AES-256-CBC with PKCS#7 padding, by the openssl program."""
    result = subprocess.run(["openssl", "enc", "-aes-256-cbc", "-nosalt", "-K", key.encode().hex(),
                             "-iv", iv.encode().hex()], input=plain, stdout=subprocess.PIPE, check=True)
    return result.stdout


def rotation_of(iv_text):
    digits = "".join(c for c in iv_text if c.isdigit())
    return int(digits) if digits else 0


def protect_field(obj, iv_text, key=AES_KEY, iv=AES_IV):
    """The reply member for a JSON object (or a raw JSON text): ciphered, Base64, rotated by iv_text."""
    text = obj if isinstance(obj, str) else json.dumps(obj)
    encoded = base64.b64encode(aes_cbc(text.encode("utf-8"), key, iv)).decode("ascii")
    n = rotation_of(iv_text)
    return encoded[n:] + encoded[:n]


class Accounts:
    """What the service knows: accounts, tokens and the devices that registered."""

    def __init__(self, known):
        self.lock = threading.Lock()
        self.known = dict(known)  # uin -> {"password", "question", "answer"}
        self.tokens = {}
        self.devices = {}
        self.next_uin = FIRST_NEW_UIN

    def reset(self):
        with self.lock:
            for uin in list(self.known):
                if self.known[uin].get("registered"):
                    del self.known[uin]
            self.tokens.clear()
            self.devices.clear()

    def issue_token(self, uin):
        token = secrets.token_hex(8)
        self.tokens[token] = uin
        return token


def parse_account(text):
    parts = text.split(":")
    if len(parts) not in (2, 4) or not parts[0].isdigit():
        raise SystemExit("--account wants UIN:PASSWORD[:QUESTION:ANSWER], got %r" % text)
    entry = {"password": parts[1]}
    if len(parts) == 4:
        entry.update(question=parts[2], answer=parts[3])
    return int(parts[0]), entry


class Service:
    def __init__(self, accounts, salts, cipher):
        self.hold_ms = 0
        self.scripted = []
        self.accounts = accounts
        self.envelope_salt, self.question_salt = salts
        self.cipher = cipher

    def success(self, uin, token):
        iv = "".join(secrets.choice("abcdef") for _ in range(3)) + str(secrets.randbelow(20))
        sign = md5("%d%s" % (uin, token))[:16]
        return {"code": 0, "msg": "ok", "iv": iv,
                "authinfo": protect_field({"Uin": uin, "token": token, "sign": sign}, iv, *self.cipher),
                "baseinfo": protect_field({"LastLoginTime": int(time.time()), "isloginsafeverify": False}, iv,
                                          *self.cipher)}

    def scripted_reply(self, script):
        reply = {"code": script.get("code", 0)}
        if "msg" in script:
            reply["msg"] = script["msg"]
        if reply["code"] == 0:
            reply["iv"] = "ab3"
            for member in ("authinfo", "baseinfo"):
                if member in script:
                    reply[member] = protect_field(script[member], reply["iv"], *self.cipher)
        return reply

    def answer(self, envelope):
        """(reply, signature valid) for a parsed envelope."""
        source, target, stamp = envelope.get("source"), envelope.get("target"), envelope.get("time")
        if not isinstance(source, str) or not isinstance(target, str) or not isinstance(stamp, int):
            return {"code": 1002, "msg": "malformed envelope"}, False
        if envelope.get("auth") != md5("source=%s&target=%s&time=%d%s" % (source, target, stamp,
                                                                        self.envelope_salt)):
            return {"code": 1002, "msg": "bad signature"}, False
        with self.accounts.lock:
            if target == "reg" and isinstance(envelope.get("reg"), dict):
                return self.register(envelope["reg"]), True
            if target == "auth" and isinstance(envelope.get("passwd_auth"), dict):
                return self.password(envelope["passwd_auth"]), True
            if target == "auth" and isinstance(envelope.get("question_auth"), dict):
                return self.question(envelope["question_auth"])
            if target == "auth" and isinstance(envelope.get("authinfo_auth"), dict):
                return self.token(envelope["authinfo_auth"]), True
        return {"code": 1002, "msg": "unknown request"}, True

    def password(self, body):
        entry = self.accounts.known.get(body.get("uin"))
        if entry is None or entry["password"] != body.get("passwd"):
            return {"code": 1001, "msg": "账号或密码错误"}
        return self.success(body["uin"], self.accounts.issue_token(body["uin"]))

    def question(self, body):
        uin, key, value = body.get("uin"), body.get("key"), body.get("value")
        if not isinstance(uin, int) or not isinstance(key, str) or not isinstance(value, str):
            return {"code": 1002, "msg": "malformed question sign-in"}, False
        if re.search(r"[^A-Za-z0-9\-._~%]", value):
            return {"code": 1002, "msg": "answer not percent-encoded"}, False
        answer = urllib.parse.unquote(value, errors="strict")
        expected = md5("%s%d%d%s%d%s%s" % (body.get("DeviceID"), body.get("apiid"), body.get("cltversion"),
                                          key, uin, answer, self.question_salt))
        if body.get("auth") != expected:
            return {"code": 1002, "msg": "bad question signature"}, False
        entry = self.accounts.known.get(uin)
        if entry is None or entry.get("question") != key or entry.get("answer") != answer:
            return {"code": 1001, "msg": "密保答案错误"}, True
        return self.success(uin, self.accounts.issue_token(uin)), True

    def token(self, body):
        uin = self.accounts.tokens.get(body.get("token"))
        if uin is None:
            return {"code": 1003, "msg": "登录凭证已失效"}
        return self.success(uin, body["token"])

    def register(self, body):
        device = body.get("DeviceID")
        if not isinstance(device, str) or body.get("passwd") != device:
            return {"code": 1002, "msg": "malformed registration"}
        if device in self.accounts.devices:
            return {"code": 7012, "msg": "this computer has an account"}
        uin = self.accounts.next_uin
        self.accounts.next_uin += 1
        self.accounts.known[uin] = {"password": device, "registered": True}
        self.accounts.devices[device] = uin
        return self.success(uin, self.accounts.issue_token(uin))


def main():
    parser = argparse.ArgumentParser(description="account service stand-in")
    parser.add_argument("port", type=int)
    parser.add_argument("--tls", metavar="FOLDER", help="serve HTTPS with the test CA of FOLDER")
    parser.add_argument("--account", action="append", default=[], metavar="UIN:PASSWORD[:QUESTION:ANSWER]")
    parser.add_argument("--envelope-salt", default=ENVELOPE_SALT)
    parser.add_argument("--question-salt", default=QUESTION_SALT)
    parser.add_argument("--aes-key", default=AES_KEY)
    parser.add_argument("--aes-iv", default=AES_IV)
    args = parser.parse_args()
    service = Service(Accounts(parse_account(a) for a in args.account), (args.envelope_salt, args.question_salt),
                      (args.aes_key, args.aes_iv))

    class Handler(standin_http.StandInHandler):
        def do_POST(self):
            length = int(self.headers.get("Content-Length") or 0)
            raw = self.rfile.read(length) if length > 0 else b""
            url = urllib.parse.urlsplit(self.path)
            if url.path == "/_hold":
                try:
                    service.hold_ms = max(0, min(10000, int(raw.decode("ascii") or "0")))
                except ValueError:
                    return self.answer(400, "milliseconds expected\n")
                return self.answer(200, "ok\n")
            if url.path == "/_script":
                try:
                    script = json.loads(raw.decode("utf-8"))
                except (UnicodeDecodeError, ValueError):
                    script = None
                if not isinstance(script, list) or not all(isinstance(r, dict) for r in script):
                    return self.answer(400, "a JSON list of replies expected\n")
                service.scripted = script
                return self.answer(200, "ok\n")
            if url.path == "/_reset":
                service.hold_ms = 0
                service.scripted = []
                service.accounts.reset()
                with self.log.lock:
                    self.log.entries.clear()
                return self.answer(200, "ok\n")
            if url.path != PATH:
                self.log.add("POST", self.path)
                return self.answer(404, "not here\n")
            try:
                envelope = json.loads(raw.decode("utf-8"))
            except (UnicodeDecodeError, ValueError):
                envelope = None
            if service.scripted:
                reply, valid = service.scripted_reply(service.scripted.pop(0)), isinstance(envelope, dict)
            elif isinstance(envelope, dict):
                reply, valid = service.answer(envelope)
            else:
                reply, valid = {"code": 1002, "msg": "not a UTF-8 JSON object"}, False
            self.log.add("POST", self.path, envelope=envelope, valid=valid, code=reply["code"])
            if service.hold_ms:
                time.sleep(service.hold_ms / 1000.0)
            return self.answer(200, json.dumps(reply, ensure_ascii=False), "application/json")

    standin_http.serve(args.port, Handler, args.tls)


if __name__ == "__main__":
    main()
