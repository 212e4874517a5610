"""The stand-in services as real processes on 127.0.0.1: the settings service,
the version file and the statistics collector over HTTPS with the shared
test CA, checked with a client that verifies the certificate."""
import json
import os
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class StandIn:
    """A stand-in process; stopped by its pid when the test ends."""

    def __init__(self, test, script, *args):
        self.port = free_port()
        self.process = subprocess.Popen([sys.executable, "-B", os.path.join(HERE, script), str(self.port), *args],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        test.addCleanup(self.stop)
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("%s exited with %d" % (script, self.process.returncode))
            try:
                socket.create_connection(("127.0.0.1", self.port), timeout=0.5).close()
                return
            except OSError:
                time.sleep(0.05)
        raise AssertionError("%s did not listen within 20 s" % script)

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def get(url, context=None, data=None):
    """(status, body bytes) of a request; HTTP errors are answers too."""
    try:
        with urllib.request.urlopen(url, data=data, timeout=10, context=context) as reply:
            return reply.status, reply.read()
    except urllib.error.HTTPError as error:
        return error.code, error.read()


class HttpsStandInTest(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.folder = work.name
        self.context = None

    def trust(self):
        """A client context that trusts only the shared test CA and checks the host."""
        if self.context is None:
            self.context = ssl.create_default_context(cafile=os.path.join(self.folder, "tls_test_ca.pem"))
        return self.context


class SettingsServiceTest(HttpsStandInTest):
    def test_answers_the_mirror_list_by_apiid_over_verified_https(self):
        service = StandIn(self, "settings_service.py", "--mirrors", "http://127.0.0.1:81/a,http://127.0.0.1:82/b",
                          "--mirrors-for", "400=http://127.0.0.1:83/overseas", "--tls", self.folder)
        base = "https://127.0.0.1:%d/loadset/loadresget.php?apiid=" % service.port
        for apiid, reply in (("110", b"http://127.0.0.1:81/a,http://127.0.0.1:82/b"),
                             ("399", b"http://127.0.0.1:81/a,http://127.0.0.1:82/b"),
                             ("400", b"http://127.0.0.1:83/overseas")):
            with self.subTest(apiid=apiid):
                self.assertEqual(get(base + apiid, self.trust()), (200, reply))
        requests = json.loads(get("https://127.0.0.1:%d/_requests" % service.port, self.trust())[1])
        self.assertEqual([r["path"] for r in requests],
                         ["/loadset/loadresget.php?apiid=" + a for a in ("110", "399", "400")])

    def test_refuses_a_missing_or_malformed_apiid_and_other_paths(self):
        service = StandIn(self, "settings_service.py", "--mirrors", "http://127.0.0.1:81/a", "--tls", self.folder)
        root = "https://127.0.0.1:%d" % service.port
        for path, status in (("/loadset/loadresget.php?apiid=", 400), ("/loadset/loadresget.php", 400),
                             ("/loadset/loadresget.php?apiid=11a", 400),
                             ("/loadset/loadresget.php?apiid=110&apiid=400", 400),
                             ("/loadset/loadresget.php?apiid=%EF%BC%91", 400),
                             ("/loadset/other.php?apiid=110", 404)):
            with self.subTest(path=path):
                self.assertEqual(get(root + path, self.trust())[0], status)

    def test_a_client_without_the_test_ca_is_refused(self):
        service = StandIn(self, "settings_service.py", "--mirrors", "x", "--tls", self.folder)
        with self.assertRaises(urllib.error.URLError) as caught:
            get("https://127.0.0.1:%d/loadset/loadresget.php?apiid=1" % service.port, ssl.create_default_context())
        self.assertIsInstance(caught.exception.reason, ssl.SSLCertVerificationError)

    def test_a_running_service_takes_new_mirror_lists(self):
        service = StandIn(self, "settings_service.py", "--tls", self.folder)
        root = "https://127.0.0.1:%d" % service.port
        ask = root + "/loadset/loadresget.php?apiid="
        self.assertEqual(get(ask + "110", self.trust()), (200, b""))
        self.assertEqual(get(root + "/_mirrors", self.trust(), data=b"http://127.0.0.1:81/x")[0], 200)
        self.assertEqual(get(root + "/_mirrors?apiid=400", self.trust(), data=b"http://127.0.0.1:82/y")[0], 200)
        self.assertEqual(get(root + "/_mirrors?apiid=4a", self.trust(), data=b"z")[0], 400)
        self.assertEqual(get(ask + "110", self.trust()), (200, b"http://127.0.0.1:81/x"))
        self.assertEqual(get(ask + "400", self.trust()), (200, b"http://127.0.0.1:82/y"))
        # Only control paths take posts; the service's own path is GET only.
        self.assertEqual(get(ask + "110", self.trust(), data=b"x")[0], 405)

    def test_serves_plain_http_without_tls(self):
        service = StandIn(self, "settings_service.py", "--mirrors", "http://127.0.0.1:81/a")
        self.assertEqual(get("http://127.0.0.1:%d/loadset/loadresget.php?apiid=110" % service.port),
                         (200, b"http://127.0.0.1:81/a"))


class VersionFileServiceTest(HttpsStandInTest):
    def test_every_edition_path_answers_the_channels_in_order(self):
        service = StandIn(self, "version_file_service.py", "--channel", "110=1003", "--channel", "400=",
                          "--channel", "110=1004", "--tls", self.folder)
        for path in ("/game/version.json", "/game/version-test.json", "/web/game/version.json"):
            with self.subTest(path=path):
                status, body = get("https://127.0.0.1:%d%s" % (service.port, path), self.trust())
                self.assertEqual(status, 200)
                self.assertEqual(json.loads(body), {"newVersion": [
                    {"channel_id": "110", "version_init": "1003"}, {"channel_id": "400"},
                    {"channel_id": "110", "version_init": "1004"}]})
        self.assertEqual(get("https://127.0.0.1:%d/game/other.json" % service.port, self.trust())[0], 404)

    def test_serves_a_given_file_verbatim(self):
        body = os.path.join(self.folder, "broken.json")
        with open(body, "wb") as f:
            f.write(b'{"newVersion": [ {"channel_id": 110')
        service = StandIn(self, "version_file_service.py", "--body", body, "--tls", self.folder)
        self.assertEqual(get("https://127.0.0.1:%d/game/version.json" % service.port, self.trust()),
                         (200, b'{"newVersion": [ {"channel_id": 110'))


    def test_a_running_service_takes_a_new_document(self):
        service = StandIn(self, "version_file_service.py", "--tls", self.folder)
        root = "https://127.0.0.1:%d" % service.port
        self.assertEqual(json.loads(get(root + "/game/version.json", self.trust())[1]), {"newVersion": []})
        document = b'{"newVersion":[{"channel_id":"400","version_init":"7"}]}'
        self.assertEqual(get(root + "/_version", self.trust(), data=document)[0], 200)
        self.assertEqual(get(root + "/web/game/version.json", self.trust()), (200, document))


class SharedCaTest(HttpsStandInTest):
    def test_a_ca_about_to_expire_is_made_anew(self):
        cert, key = (os.path.join(self.folder, n) for n in ("tls_test_ca.pem", "tls_test_ca.key"))
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-days", "1", "-subj", "/CN=Old Test CA"], check=True, capture_output=True)
        with open(cert, "rb") as f:
            old = f.read()
        service = StandIn(self, "settings_service.py", "--mirrors", "m", "--tls", self.folder)
        with open(cert, "rb") as f:
            self.assertNotEqual(f.read(), old)
        self.assertEqual(get("https://127.0.0.1:%d/loadset/loadresget.php?apiid=1" % service.port, self.trust())[0],
                         200)

    def test_stand_ins_started_together_share_one_ca(self):
        settings = StandIn(self, "settings_service.py", "--mirrors", "m", "--tls", self.folder)
        version = StandIn(self, "version_file_service.py", "--channel", "110=1", "--tls", self.folder)
        collector = StandIn(self, "stats_collector.py", "--tls", self.folder)
        context = self.trust()
        self.assertEqual(get("https://127.0.0.1:%d/loadset/loadresget.php?apiid=1" % settings.port, context)[0], 200)
        self.assertEqual(get("https://127.0.0.1:%d/game/version.json" % version.port, context)[0], 200)
        record = b'json=[{"iactionid":56008}]'
        self.assertEqual(get("https://127.0.0.1:%d/tessaria" % collector.port, context, data=record)[0], 200)
        posts = json.loads(get("https://127.0.0.1:%d/_posts" % collector.port, context)[1])
        self.assertEqual([(p["form"], p["body"]) for p in posts], [("json", record.decode())])


class VerificationServiceTest(HttpsStandInTest):
    def test_sends_nothing_accepts_only_its_code_and_logs_the_requests(self):
        service = StandIn(self, "verification_service.py", "--code", "246810", "--tls", self.folder)
        root = "https://127.0.0.1:%d" % service.port
        cases = (
            ("/sms/smssend/?phone=13800000000&id=298340&uin=10001", {"code": 0, "msg": "sent"}),
            ("/email/emailsend/?email=a%40b.cn&long=1&uin=10001&checktype=2", {"code": 0, "msg": "sent"}),
            ("/sms/smsverify/?phone=13800000000&verify_code=246810&uin=10001", {"code": 0, "msg": "verified"}),
            ("/email/emailverify/?email=a%40b.cn&long=1&uin=10001&verify_code=246810",
             {"code": 0, "msg": "verified"}),
            ("/sms/smsverify/?phone=13800000000&verify_code=111111&uin=10001", {"code": 2, "msg": "wrong code"}),
            ("/sms/smssend/?phone=138%2000&id=298340&uin=10001", {"code": 1, "msg": "phone: digits expected"}),
            # A value that was not encoded adds a parameter of its own.
            ("/email/emailsend/?email=a&b=c@d&long=1&uin=1&checktype=2", {"code": 1, "msg": "unknown parameter b"}),
            ("/sms/smsverify/?phone=1&verify_code=246810", {"code": 1, "msg": "uin: one value expected"}),
        )
        for path, answer in cases:
            with self.subTest(path=path):
                status, body = get(root + path, self.trust())
                self.assertEqual((status, json.loads(body)), (200, answer))
        status, body = get(root + "/other/sms/smsverify/?verify_code=246810", self.trust())
        self.assertEqual(status, 404)
        self.assertIn(b"<html>", body)
        requests = json.loads(get(root + "/_requests", self.trust())[1])
        self.assertEqual([r["path"] for r in requests], [p for p, _ in cases] + ["/other/sms/smsverify/?verify_code=246810"])


if __name__ == "__main__":
    unittest.main()


class AccountServiceTest(HttpsStandInTest):
    """The account stand-in checks the launcher's signatures and answers with
    members the launcher's reply cipher opens (checked with the openssl
    program, the independent reader)."""

    def envelope(self, target, nested_name, nested, salt="7c2e91d04b8a56f3e0d17a9c4b62f8e5", stamp=1700000000):
        import hashlib
        auth = hashlib.md5(("source=tess_pebblet&target=%s&time=%d%s" % (target, stamp, salt)).encode()).hexdigest()
        return json.dumps({"source": "tess_pebblet", "time": stamp, "auth": auth, "target": target,
                           nested_name: nested}).encode("utf-8")

    def post(self, service, body):
        status, reply = get("https://127.0.0.1:%d/login/auth_security" % service.port, self.trust(), body)
        self.assertEqual(200, status)
        return json.loads(reply)

    def open_member(self, text, iv):
        digits = "".join(c for c in iv if c.isdigit())
        n = int(digits) if digits else 0
        encoded = text[-n:] + text[:-n] if n else text
        plain = subprocess.run(["openssl", "enc", "-d", "-aes-256-cbc", "-nosalt",
                                "-K", b"5d0e9a2c7b41f83e6a1d0c95b27e48f3".hex(), "-iv", b"b3e07a1f9c52d846".hex()],
                               input=__import__("base64").b64decode(encoded), stdout=subprocess.PIPE, check=True)
        return json.loads(plain.stdout)

    def test_signatures_codes_and_enciphered_members(self):
        service = StandIn(self, "account_service.py", "--account", "10001:pw:9018:blue sky", "--tls", self.folder)
        device = {"apiid": 110, "DeviceID": "WIN" + "0" * 32, "cltversion": 3}
        good = self.post(service, self.envelope("auth", "passwd_auth", dict(device, uin=10001, passwd="pw")))
        self.assertEqual(0, good["code"])
        info = self.open_member(good["authinfo"], good["iv"])
        self.assertEqual(10001, info["Uin"])
        self.assertIn("isloginsafeverify", self.open_member(good["baseinfo"], good["iv"]))
        cases = [
            ("wrong password", self.envelope("auth", "passwd_auth", dict(device, uin=10001, passwd="no")), 1001),
            ("another salt", self.envelope("auth", "passwd_auth", dict(device, uin=10001, passwd="pw"), salt="x"), 1002),
            ("not UTF-8", b'{"source": "\xff"}', 1002),
            ("token of nobody", self.envelope("auth", "authinfo_auth", dict(device, token="none")), 1003),
            ("issued token", self.envelope("auth", "authinfo_auth", dict(device, token=info["token"])), 0),
        ]
        for what, body, code in cases:
            with self.subTest(what):
                self.assertEqual(code, self.post(service, body)["code"])
        first = self.post(service, self.envelope("reg", "reg", dict(device, passwd=device["DeviceID"])))
        self.assertEqual(0, first["code"])
        again = self.post(service, self.envelope("reg", "reg", dict(device, passwd=device["DeviceID"])))
        self.assertEqual(7012, again["code"])
        status, log = get("https://127.0.0.1:%d/_requests" % service.port, self.trust())
        self.assertEqual(8, len(json.loads(log)))
