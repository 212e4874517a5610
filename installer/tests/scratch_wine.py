"""A Wine prefix of a test's own, for installing and uninstalling without
touching the shared test prefix or the machine's desktop.

Its user's shell folders (Desktop, Documents, ...) are real folders inside the
prefix, not links to the home folder as Wine makes them, HOME points into the
scratch folder, and winemenubuilder is disabled, so no shortcut becomes a
menu entry or desktop file of the host. Its wineserver is started here and
stopped by its pid.
"""
import os
import shutil
import subprocess
import time

INSTALLER = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class ScratchPrefix:
    def __init__(self, folder, locale="zh_CN.UTF-8"):
        self.folder = os.path.abspath(folder)
        self.prefix = os.path.join(self.folder, "prefix")
        self.home = os.path.join(self.folder, "home")
        self.locale = locale
        self.server = None

    def env(self, locale=None, **extra):
        env = dict(os.environ)
        env.update(
            HOME=self.home,
            XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
            XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
            WINEPREFIX=self.prefix,
            WINEDEBUG="-all",
            WINEARCH="win64",
            WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
            LC_ALL=locale or self.locale,
        )
        env.update(extra)
        return env

    def create(self):
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.home)
        # The prefix is made without a display; its server is ours from then on.
        env = self.env()
        env.pop("DISPLAY", None)
        subprocess.run(["wineboot", "-i"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300)
        subprocess.run(["wineserver", "-w"], env=env, timeout=120)
        subprocess.run(["bash", os.path.join(INSTALLER, "seal-wine-prefix.sh"), self.prefix], check=True, timeout=60)
        self.server = subprocess.Popen(["wineserver", "-p", "-f"], env=self.env(), stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, start_new_session=True)
        # Without a window manager Wine waits for one when a window hides.
        self.wine("reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/d", "N", "/f")
        self.wine("reg", "add", r"HKCU\Software\Wine\WineDbg", "/v", "ShowCrashDialog", "/t", "REG_DWORD", "/d", "0",
                  "/f")

    def stop(self):
        if self.server is None:
            return
        subprocess.run(["wineserver", "-k"], env=self.env(), timeout=60)
        try:
            self.server.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.server.kill()
            self.server.wait(timeout=20)
        self.server = None

    def user_folder(self):
        users = os.path.join(self.prefix, "drive_c", "users")
        names = [n for n in os.listdir(users) if n != "Public"]
        return os.path.join(users, names[0])

    def unix_path(self, windows_path):
        """The Linux path of a C: path of the prefix."""
        drive, rest = windows_path[0].lower(), windows_path[3:]
        assert drive == "c" and windows_path[1:3] == ":\\", windows_path
        return os.path.join(self.prefix, "drive_c", *rest.split("\\"))

    def windows_path(self, unix_path):
        """The C: path of a Linux path inside drive_c."""
        relative = os.path.relpath(unix_path, os.path.join(self.prefix, "drive_c"))
        return "C:\\" + relative.replace("/", "\\")

    def wine(self, *args, timeout=120, locale=None, **extra):
        """Runs a Wine program to its end; the completed process, its output
        in .stdout. The output goes through a file: Wine's own background
        programs, started by the first command, inherit a pipe and would hold
        it open."""
        log = os.path.join(self.folder, "wine-command.log")
        with open(log, "wb") as out:
            run = subprocess.run(["wine", *args], env=self.env(locale, **extra), stdout=out, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, timeout=timeout)
        with open(log, "rb") as f:
            run.stdout = f.read().decode("utf-8", "replace")
        return run

    def start(self, *args, locale=None, cwd=None, **extra):
        return subprocess.Popen(["wine", *args], env=self.env(locale, **extra), cwd=cwd, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def registry_values(self, key):
        """The values of a registry key ({} when it is missing): strings and numbers."""
        out = os.path.join(self.folder, "export.reg")
        if os.path.exists(out):
            os.unlink(out)
        if self.wine("reg", "export", key, self.windows_path_of_scratch(out), "/y").returncode != 0:
            return {}
        text = open(out, "rb").read().decode("utf-16")
        values = {}
        for line in text.splitlines():
            if not line.startswith('"') or '"=' not in line:
                continue
            name, _, value = line[1:].partition('"=')
            if value.startswith("dword:"):
                values[name] = int(value[6:], 16)
            elif value.startswith('"'):
                values[name] = value[1:-1].replace('\\\\', '\\').replace('\\"', '"')
        return values

    def windows_path_of_scratch(self, unix_path):
        return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def wait_until(condition, seconds, step=0.2):
    """Polls condition until it is true or the time is up; its last value."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(step)
