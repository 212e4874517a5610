"""configbase.ini as the installer writes it from the build's defaults and the
operator's settings: GBK with CR LF (the launcher and the engine read it with
the ANSI profile functions), every host key, the operator's values first, the
first start through the base patch; bad settings refused with a message and
nothing written."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import make_configbase  # noqa: E402

# Build defaults as an operator's build sets them (not the placeholder of ours).
DEFAULTS = ["[OPTION]"] + [f"{key}=https://127.0.0.1:10/{key.lower()}" for key in make_configbase.HOST_KEYS] + [
    "HTTPS_CA_FILE=", "RELEASE_PUBLIC_KEY="]
# The defaults of a build nobody named hosts for: nothing listens there.
PLACEHOLDERS = ["[OPTION]"] + [f"{key}={'https' if key.startswith('AUTH') else 'http'}://127.0.0.1:9"
                               for key in make_configbase.HOST_KEYS]
KEY = "ab" * 32


class ConfigBaseTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="configbase-")
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.defaults = self.write("defaults.ini", DEFAULTS)
        self.out = os.path.join(self.folder, "configbase.ini")

    def write(self, name, lines, encoding="utf-8"):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding=encoding) as f:
            f.write("\n".join(lines) + "\n")
        return path

    def make(self, settings_lines, defaults=None):
        settings = self.write("settings.ini", settings_lines)
        if defaults is not None:
            self.defaults = self.write("defaults.ini", defaults)
        return subprocess.run([sys.executable, os.path.join(os.path.dirname(HERE), "make_configbase.py"),
                               "--defaults", self.defaults, "--settings", settings, "--out", self.out],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def test_every_host_key_with_the_operators_values_first_in_gbk_with_crlf(self):
        run = self.make(["; the operator's hosts", "[OPTION]", "SETTINGS_URL_DOMESTIC = https://set.example.com",
                         f"RELEASE_PUBLIC_KEY={KEY}", "HTTPS_CA_FILE=C:\\证书\\ca.pem", "apiid=131"])
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(self.out, "rb") as f:
            data = f.read()
        self.assertTrue(data.startswith(b"[OPTION]\r\n"))
        self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
        lines = data.decode("gbk").split("\r\n")
        values = dict(line.split("=", 1) for line in lines[1:] if line)
        for key in make_configbase.HOST_KEYS:
            self.assertIn(key, values)
        self.assertEqual(values["SETTINGS_URL_DOMESTIC"], "https://set.example.com")
        self.assertEqual(values["SETTINGS_URL_OVERSEAS"], "https://127.0.0.1:10/settings_url_overseas")
        self.assertEqual(values["RELEASE_PUBLIC_KEY"], KEY)
        self.assertEqual(values["HTTPS_CA_FILE"], "C:\\证书\\ca.pem")
        self.assertIn("C:\\证书".encode("gbk"), data)
        self.assertEqual(values["apiid"], "131")
        self.assertEqual(values["CurVer"], "0.0.0.0")
        self.assertNotEqual(values["FIRST_PATCH_BQ"], "")

    def test_without_a_release_key_none_is_written(self):
        self.assertEqual(self.make([]).returncode, 0)
        with open(self.out, "rb") as f:
            self.assertNotIn(b"RELEASE_PUBLIC_KEY", f.read())

    def test_bad_settings_are_refused_and_nothing_is_written(self):
        cases = [
            (["SETINGS_URL_DOMESTIC=https://typo.example.com"], "not a key"),
            (["SETTINGS_URL_DOMESTIC=ftp://set.example.com"], "not an http"),
            (["SETTINGS_URL_DOMESTIC=https://a.example.com\x0b[OPTION]"], "control character"),
            (["RELEASE_PUBLIC_KEY=1234"], "64 hexadecimal"),
            (["apiid=110 OR 1"], "digits"),
            (["FIRST_PATCH_BQ="], "set by the installer"),
            (["CurVer=1.0.0.3"], "set by the installer"),
            (["PROXY=http://代理😀.example.com:8080"], "GBK"),
            (["just words"], "KEY=value"),
            # The launcher signs in over https only: every player's sign-in would fail.
            (["AUTH_URL_DOMESTIC=http://auth.example.com"], "https address"),
            (["AUTH_URL_TEST=ftp://auth.example.com"], "https address"),
            (["SETTINGS_URL_DOMESTIC=https://set.example.com/a b"], "no blank"),
            (["SETTINGS_URL_DOMESTIC=https:///no-host"], "with a host"),
            (["SETTINGS_URL_DOMESTIC=https://set.example.com:port/"], "with a host"),
            (["PROXY=ftp://proxy.example.com:21"], "PROXY"),
            (["PROXY=socks=proxy.example.com:1080"], "PROXY"),
            (["PROXY=proxy.example.com"], "PROXY"),
            (["DOWNLOAD_LIMIT_KIB=lots"], "digits"),
            (["RETRY_PAUSE_MS=-5"], "digits"),
            (["apiid=１３１"], "digits"),  # full-width digits: str.isdigit() takes them
            (["dev=²"], "digits"),
        ]
        for lines, message in cases:
            with self.subTest(lines=lines):
                if os.path.exists(self.out):
                    os.unlink(self.out)
                run = self.make(lines)
                self.assertEqual(run.returncode, 2)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(self.out))

    def test_proxy_forms_the_programs_read_are_taken(self):
        for value in ("", "proxy.example.com:8080", "http://proxy.example.com:8080",
                      "http=proxy.example.com:8080;https=proxy.example.com:8443"):
            with self.subTest(value=value):
                run = self.make([f"PROXY={value}"])
                self.assertEqual(run.returncode, 0, run.stderr)

    def test_every_host_must_be_named_where_the_build_default_reaches_nothing(self):
        named = [f"{key}=https://127.0.0.1:10/" for key in make_configbase.HOST_KEYS if key != "STATS_URL_OVERSEAS"]
        run = self.make(named, defaults=PLACEHOLDERS)
        self.assertEqual(run.returncode, 2)
        self.assertIn("no host named for STATS_URL_OVERSEAS:", run.stderr)
        self.assertFalse(os.path.exists(self.out))
        # Named, even the placeholder itself, it is the operator's choice.
        run = self.make(named + ["STATS_URL_OVERSEAS=http://127.0.0.1:9"], defaults=PLACEHOLDERS)
        self.assertEqual(run.returncode, 0, run.stderr)

    def test_the_main_jobs_hosts_are_taken_by_a_build_with_nothing_named(self):
        # scripts/run.sh builds its installer from these lines on such a build.
        root = os.path.dirname(os.path.dirname(HERE))
        hosts = subprocess.run(["bash", "-c", 'source "$1/scripts/demo-hosts.sh" && demo_hosts '
                                "https://127.0.0.1:1/ 2 3 https://127.0.0.1:4 https://127.0.0.1:5 'C:\\ca.pem' 6",
                                "bash", root], stdout=subprocess.PIPE, text=True, check=True).stdout.split()
        run = self.make(["SERVERVER_FILENAME_URL_BQ=serverBQ.zip"] + hosts, defaults=PLACEHOLDERS)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(sorted(line.split("=", 1)[0] for line in hosts if line.split("=", 1)[0] != "HTTPS_CA_FILE"),
                         sorted(make_configbase.HOST_KEYS))

    def test_plain_http_mirrors_without_a_release_key_are_warned_about(self):
        run = self.make(["SERVERVER_FILENAME_URL=http://update.example.com/"])
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("warning: SERVERVER_FILENAME_URL plain http and no RELEASE_PUBLIC_KEY", run.stderr)
        run = self.make(["SERVERVER_FILENAME_URL=http://update.example.com/", f"RELEASE_PUBLIC_KEY={KEY}"])
        self.assertEqual((run.returncode, run.stderr), (0, ""))

    def test_a_publisher_makensis_would_break_on_or_expand_is_refused_before_anything_is_built(self):
        script = os.path.join(os.path.dirname(HERE), "build-installer.sh")
        out = os.path.join(self.folder, "TessariaSetup.exe")
        for publisher in ('Tessaria "Studio"', "Studio $INSTDIR", "Studio\nTwo", ""):
            with self.subTest(publisher=publisher):
                run = subprocess.run(["bash", script, "--win-build", self.folder, "--out", out,
                                      "--publisher", publisher],
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                self.assertEqual(run.returncode, 2)
                self.assertIn("--publisher", run.stderr)
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main()
