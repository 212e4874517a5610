"""The sample game's release served on 127.0.0.1 for an installed launcher:
nginx with the release (versions 1.0.0.1 to 1.0.0.3) and the settings
service naming it as the mirror. Every server is stopped by its pid."""
import os
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(SOURCE, "tools", "release-builder"))
sys.path.insert(0, os.path.join(SOURCE, "installer"))
from demo_summary import build_files  # noqa: E402
from make_configbase import HOST_KEYS, HTTPS_ONLY  # noqa: E402


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def newest_files(games):
    """{installed path: MD5} of the newest sample build, as the engine lays
    the game folder out (files of subfolders under maindata/ by key)."""
    return dict(build_files(os.path.join(games, "1.0.0.3")).values())


class LocalRelease:
    def __init__(self, folder, release_builder, voxapc):
        self.folder = folder
        self.release_builder = release_builder
        self.voxapc = voxapc
        self.servers = []
        self.settings_url = self.mirror = ""

    def build(self):
        games = os.path.join(self.folder, "games")
        subprocess.run([sys.executable, os.path.join(SOURCE, "tools", "release-builder", "sample_game.py"), games,
                        self.voxapc, "--resource-kib", "16"], check=True, stdout=subprocess.DEVNULL)
        # Top-folder files of types the programs do not use, as a release may
        # bring them (the uninstaller must know them as the game's).
        for version in ("1.0.0.2", "1.0.0.3"):
            for name, text in (("readme.txt", "about the game"), ("sound.pak", "packed sounds")):
                with open(os.path.join(games, version, name), "w") as f:
                    f.write(text)
        subprocess.run([self.release_builder, "--out", os.path.join(self.folder, "release"),
                        "--game", "1.0.0.1", os.path.join(games, "1.0.0.1"),
                        "--game", "1.0.0.2", os.path.join(games, "1.0.0.2"),
                        "--game", "1.0.0.3", os.path.join(games, "1.0.0.3")],
                       check=True, stdout=subprocess.DEVNULL)
        self.games = games

    def _start(self, name, port, command):
        with open(os.path.join(self.folder, name + ".log"), "wb") as log:
            process = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                       start_new_session=True)
        self.servers.append(process)
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if process.poll() is not None:
                raise RuntimeError(f"{name} ended at start-up (see {log.name})")
            with socket.socket() as s:
                s.settimeout(0.2)
                if s.connect_ex(("127.0.0.1", port)) == 0:
                    return
            time.sleep(0.1)
        raise RuntimeError(f"{name} did not answer on port {port}")

    def serve(self):
        port = free_port()
        self._start("nginx", port, ["bash", os.path.join(SOURCE, "testenv", "nginx-serve.sh"), str(port),
                                    os.path.join(self.folder, "release"), os.path.join(self.folder, "nginx-work")])
        self.mirror = f"http://127.0.0.1:{port}/"
        settings_port = free_port()
        self._start("settings", settings_port, [sys.executable, os.path.join(SOURCE, "testenv", "settings_service.py"),
                                                str(settings_port), "--mirrors", f"{self.mirror},{self.mirror}"])
        self.settings_url = f"http://127.0.0.1:{settings_port}"

    def settings_lines(self, settings_url=None):
        """The operator's settings of an installer for this release: the
        mirrors and the settings service (settings_url instead, e.g. one where
        nothing answers); every other host where nothing listens."""
        named = {"SERVERVER_FILENAME_URL": self.mirror, "SERVERVER_FILENAME_URL2": self.mirror,
                 "SETTINGS_URL_DOMESTIC": settings_url or self.settings_url,
                 "SETTINGS_URL_OVERSEAS": settings_url or self.settings_url}
        return [f"{key}={named.get(key, 'https://127.0.0.1:9' if key in HTTPS_ONLY else 'http://127.0.0.1:9')}"
                for key in HOST_KEYS]

    def stop(self):
        for process in self.servers:
            try:
                os.killpg(process.pid, 15)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, 9)
                process.wait(timeout=10)
        self.servers = []
