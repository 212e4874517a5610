"""The dashboard in headless Chromium: the sign-in page comes first, and once
signed in every chart draws the records the service stored, with no script
error (the page's content security policy allows no inline script).

Environment: TESSARIA_STATS_BIN (the built program), TESSARIA_STATS_SHOT (where
the screenshot goes)."""
import json
import os
import random
import shutil
import signal
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)
from dashboard_shot import shoot  # noqa: E402


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_port(port, proc):
    for _ in range(150):
        try:
            socket.create_connection(("127.0.0.1", port), 0.2).close()
            return
        except OSError:
            if proc.poll() is not None:
                raise RuntimeError("the service ended at start-up")
            time.sleep(0.1)
    raise RuntimeError(f"nothing answers on {port}")


# Each mirror's usual speed in MiB/s; transfers vary around it.
MIRROR_SPEED = {"mirror-a.example": 9.0, "mirror-b.example": 3.0, "mirror-c.example:8443": 0.8}
FLOOR = 64 * 1024  # smaller transfers give no speed


def percentile(values, fraction):
    """Interpolated between the nearest ranks, rank fraction * (n - 1)."""
    values = sorted(values)
    rank = fraction * (len(values) - 1)
    low = int(rank)
    if low + 1 >= len(values):
        return values[-1]
    return values[low] + (rank - low) * (values[low + 1] - values[low])


def seed(url, context):
    """A day of a small fleet: transfers to three mirrors (one failing more
    often, each at its own speed; the first batch from an engine that sends
    no size or duration), launcher events along the funnel, action reports
    with versions. Returns the speeds (MiB/s) per mirror that count."""
    rng = random.Random(7)
    now = int(time.time())
    speeds = {}

    def send(body):
        with urllib.request.urlopen(urllib.request.Request(url, data=body.encode()), context=context, timeout=10) as r:
            assert r.status == 200, r.status

    for batch in range(12):
        records = []
        for i in range(21):
            host = rng.choice(["mirror-a.example", "mirror-a.example", "mirror-b.example", "mirror-c.example:8443"])
            failed = rng.random() < (0.25 if host.startswith("mirror-c") else 0.04)
            records.append({"iactionid": 10003, "iappid": 3, "idomain": 110, "ieventTime": now, "ioptype": 10000,
                            "iparam_1": 4 if failed else 1, "iparam_3": rng.choice([404, 503, 0]) if failed else 206,
                            "iversion": 0, "vparam_1": f"https://{host}/patches/{batch}-{i}.zip", "vuin": 0})
            if batch > 0:
                size = (16 * 1024) << rng.randrange(11)
                ms = round(size * 1000 / (MIRROR_SPEED[host] * rng.uniform(0.5, 1.5) * 1024 * 1024)) + 1
                records[-1].update(ibytesReceived=size, idurationMs=ms)
                if size >= FLOOR:
                    speeds.setdefault(host, []).append(size * 1000 / ms / (1024 * 1024))
        send("json=" + json.dumps(records))
    for session in range(30):
        steps = [("-", "view"), ("StartGame", "click"), ("StartGame", "request"), ("StartGame", "success")]
        for seq, (comp, code) in enumerate(steps[:rng.choice([1, 2, 3, 4, 4])]):
            send("json3=" + json.dumps([{"id": 70000, "comp_id": comp, "event_code": code, "card_id": "TESS_LOGIN_WINDOW",
                                         "device_id": "%032x" % session, "session_id": "%032x" % (session + 1000),
                                         "seq": seq, "upload_time": now}]))
    for n in range(40):
        version = rng.choice(["1.0.0.3"] * 6 + ["1.0.0.2"] * 3 + ["1.0.0.1"])
        send("json=" + json.dumps([{"iactionid": 56008, "iappid": 3, "idomain": "110", "ieventTime": now,
                                    "iversion": version}]))
    return speeds


class DashboardPage(unittest.TestCase):
    def test_signed_in_dashboard_draws_every_chart(self):
        binary = os.environ["TESSARIA_STATS_BIN"]
        # A name of this run's own (two runs side by side must not write one file).
        shot = os.environ.get("TESSARIA_STATS_SHOT") or os.path.join(tempfile.gettempdir(),
                                                                      f"dashboard-{os.getpid()}.png")
        work = tempfile.mkdtemp(prefix="stats-page-")
        proc = None
        try:
            subprocess.run([sys.executable, os.path.join(ROOT, "testenv", "test_ca.py"), os.path.join(work, "ca"),
                            "--server-cert", os.path.join(work, "server.pem"), os.path.join(work, "server.key")],
                           check=True, stdout=subprocess.DEVNULL)
            db = os.path.join(work, "stats.sqlite")
            password = "page-check-" + os.urandom(8).hex()
            subprocess.run([binary, "add-operator", "--sqlite", db, "ops"], input=password + "\n", text=True,
                           check=True, stdout=subprocess.DEVNULL)
            ingest, dashboard = free_port(), free_port()
            proc = subprocess.Popen([binary, "serve", "--sqlite", db, "--ingest", f"127.0.0.1:{ingest}", "--ingest-tls",
                                     "--operator", f"127.0.0.1:{dashboard}", "--tls-cert", os.path.join(work, "server.pem"),
                                     "--tls-key", os.path.join(work, "server.key")],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
            wait_port(dashboard, proc)
            context = ssl.create_default_context(cafile=os.path.join(work, "ca", "tls_test_ca.pem"))
            speeds = seed(f"https://127.0.0.1:{ingest}/tessaria", context)
            totals, problems, shown = shoot(f"https://127.0.0.1:{dashboard}/operator/", "ops", password,
                                            os.path.join(work, "server.pem"), shot, details=("speeds", "speedtrend"))
            print(f"charts {totals}; screenshot {shot}")
            self.assertEqual(problems, [])
            self.assertEqual(totals["outcome"], 12 * 21)       # every transfer, by hour and outcome
            self.assertEqual(totals["mirrors"], 12 * 21)       # finished + failed per mirror
            self.assertEqual(totals["versions"], 40)
            self.assertGreater(totals["failrate"], 0)
            # Download speed: the percentiles of each mirror, fastest mirror
            # first only by chance of counts, so matched by host.
            drawn = shown["speeds"]
            self.assertEqual(sorted(drawn["datasets"]), ["p50", "p90", "p99"])
            self.assertEqual(len(drawn["labels"]), len(MIRROR_SPEED))
            for i, label in enumerate(drawn["labels"]):
                host, count = label.rsplit(" (", 1)
                self.assertEqual(int(count.rstrip(")")), len(speeds[host]), label)
                for key, fraction in (("p50", 0.5), ("p90", 0.9), ("p99", 0.99)):
                    self.assertAlmostEqual(drawn["datasets"][key][i], percentile(speeds[host], fraction), places=6,
                                           msg=f"{host} {key}")
            # The median per hour: the records arrived within this hour
            # (or, rarely, across the turn of an hour: then two points).
            trend = shown["speedtrend"]
            self.assertEqual(sorted(trend["datasets"]), sorted(MIRROR_SPEED))
            for host, values in trend["datasets"].items():
                points = [v for v in values if v is not None]
                self.assertIn(len(points), (1, 2), host)
                if len(points) == 1:
                    self.assertAlmostEqual(points[0], percentile(speeds[host], 0.5), places=6, msg=host)
            self.assertEqual(totals["funnel"] > 30, True)    # 30 sessions viewed, fewer went on
            self.assertTrue(os.path.getsize(shot) > 20000)
        finally:
            if proc:
                os.killpg(proc.pid, signal.SIGTERM)
                proc.wait(timeout=20)
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
