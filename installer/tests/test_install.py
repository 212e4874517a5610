"""The installer under Wine, in a prefix of its own, against the sample game's
release on 127.0.0.1: a silent install (files, signatures, shortcuts, the
entry of the list of installed programs), the launcher started as its
shortcut starts it installing the game through the base patch, a silent
uninstall that leaves nothing, one that keeps the player's files and links,
and a folder the player cannot write.

The steps run in order on one installation (test_1 ... test_4)."""
import configparser
import hashlib
import os
import shutil
import unittest

import installer_fixture as fx
import shell_link
from local_release import LocalRelease, newest_files
from scratch_wine import ScratchPrefix, wait_until

PUBLISHER = "Tessaria Test Publisher"


def read_ini(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read_string(open(path, "rb").read().decode("gbk"))
    return dict(parser["OPTION"])


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = os.path.join(fx.WORK, "install")
        shutil.rmtree(cls.work, ignore_errors=True)
        os.makedirs(cls.work)
        cls.release = LocalRelease(os.path.join(cls.work, "release"), fx.RELEASE_BUILDER, fx.VOXAPC)
        cls.wine = ScratchPrefix(os.path.join(cls.work, "wine"))
        try:
            os.makedirs(cls.release.folder)
            cls.release.build()
            cls.release.serve()
            cls.cert, key = fx.make_certificate(os.path.join(cls.work, "signing"))
            cls.setup = os.path.join(cls.work, "TessariaSetup.exe")
            built = fx.build_installer(cls.setup, "--publisher", PUBLISHER, "--sign-cert", cls.cert, "--sign-key", key,
                                       settings_lines=cls.release.settings_lines())
            assert built.returncode == 0, built.stdout
            cls.wine.create()
        except BaseException:
            cls.tearDownClass()
            raise
        cls.user = cls.wine.user_folder()
        cls.folder = os.path.join(cls.user, "AppData", "Local", "Programs", "Tessaria")
        cls.menu = os.path.join(cls.user, *fx.MENU.split("\\"))
        cls.desktop_link = os.path.join(cls.user, "Desktop", "泰萨利亚.lnk")

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()
        cls.release.stop()

    def install(self, *options):
        return self.wine.wine(self.wine.windows_path_of_scratch(self.setup), "/S", *options, timeout=180)

    def uninstall(self, folder):
        """Runs the folder's uninstaller silently and waits until it is done (it
        goes on from a copy of itself, so the first process ends at once)."""
        uninstaller = os.path.join(folder, "uninstall.exe")
        self.assertEqual(self.wine.wine(self.wine.windows_path(uninstaller), "/S").returncode, 0)
        self.assertTrue(wait_until(lambda: not os.path.exists(uninstaller), 60), "the uninstaller did not finish")
        # The registry entry goes last.
        self.assertTrue(wait_until(lambda: not self.wine.registry_values(fx.PRODUCT_KEY), 30))

    def test_1_silent_install_lays_out_the_folder_the_shortcuts_and_the_entry(self):
        self.assertEqual(self.install().returncode, 0)
        for name in ("Pebblet.exe", "start.tsa", "configbase.ini", "uninstall.exe", "pluginres/font/heiti.ttf",
                     "pluginres/pebblet_ui_def_back.csv"):
            self.assertTrue(os.path.isfile(os.path.join(self.folder, name)), name)
        # Signed before packing: the installed programs carry the signature.
        for name in ("Pebblet.exe", "start.tsa", "uninstall.exe"):
            ok, output = fx.verify_signature(os.path.join(self.folder, name), self.cert)
            self.assertTrue(ok, name + "\n" + output)

        settings = read_ini(os.path.join(self.folder, "configbase.ini"))
        self.assertEqual(settings["SERVERVER_FILENAME_URL"], self.release.mirror)
        self.assertEqual(settings["SETTINGS_URL_DOMESTIC"], self.release.settings_url)
        self.assertEqual(settings["CurVer"], "0.0.0.0")
        self.assertNotEqual(settings["FIRST_PATCH_BQ"], "")

        launcher = self.wine.windows_path(os.path.join(self.folder, "Pebblet.exe"))
        folder = self.wine.windows_path(self.folder)
        for path, target in ((os.path.join(self.menu, "泰萨利亚.lnk"), launcher),
                             (self.desktop_link, launcher),
                             (os.path.join(self.menu, "卸载泰萨利亚.lnk"), folder + "\\uninstall.exe")):
            link = shell_link.read(path)
            self.assertEqual(link.target.lower(), target.lower(), path)
            self.assertEqual(link.working_dir.lower(), folder.lower(), path)
            self.assertEqual(link.arguments, "", path)

        entry = self.wine.registry_values(fx.PRODUCT_KEY)
        self.assertEqual(entry["DisplayName"], "泰萨利亚")
        self.assertEqual(entry["DisplayVersion"], "1.0.0.1")
        self.assertEqual(entry["Publisher"], PUBLISHER)
        self.assertEqual(entry["DisplayIcon"], launcher + ",0")
        self.assertEqual(entry["InstallLocation"], folder)
        self.assertEqual(entry["UninstallString"], f'"{folder}\\uninstall.exe"')
        self.assertEqual(entry["QuietUninstallString"], f'"{folder}\\uninstall.exe" /S')
        installed_kib = sum(os.path.getsize(os.path.join(d, n)) for d, _, ns in os.walk(self.folder) for n in ns) // 1024
        self.assertAlmostEqual(entry["EstimatedSize"], installed_kib, delta=installed_kib // 10 + 4)
        # Nothing reached the host's menus or desktop.
        self.assertEqual([f for _, _, fs in os.walk(os.path.join(self.wine.home, ".local", "share", "applications"))
                          for f in fs], [])

    def test_2_the_shortcut_starts_the_launcher_which_installs_the_game_through_the_base_patch(self):
        shortcut = self.wine.windows_path(os.path.join(self.menu, "泰萨利亚.lnk"))
        run = self.wine.wine("start", shortcut, timeout=120, TESSARIA_VOXAPC_LIFETIME_MS="1500")
        self.assertEqual(run.returncode, 0, run.stdout)
        # The launcher runs on its own: the game starts once it is installed,
        # and the launcher ends after the game's window came and went.
        self.assertTrue(wait_until(lambda: os.path.exists(os.path.join(self.folder, "voxapc.cmdline")), 300),
                        "the game was not started")
        self.assertTrue(wait_until(lambda: fx.launcher_ended(self.folder), 120), "the launcher did not end")
        state = read_ini(os.path.join(self.folder, "gameconfig.ini"))
        self.assertEqual(state["CurVer"], "1.0.0.3")
        self.assertEqual(state["FIRST_PATCH_BQ"], "")
        for path, md5 in newest_files(self.release.games).items():
            with open(os.path.join(self.folder, path), "rb") as f:
                self.assertEqual(hashlib.md5(f.read()).hexdigest(), md5, path)
        with open(os.path.join(self.folder, "voxapc.cmdline"), "rb") as f:
            self.assertIn(b"parenthwnd=", f.read())
        # The base patch came from the local server.
        log = open(os.path.join(self.release.folder, "nginx-work", "access.log"), encoding="utf-8").read()
        self.assertIn("firstpatch", log)

    def test_3_silent_uninstall_leaves_nothing(self):
        # The stand-in's record of its command line is the test's, not the game's.
        os.unlink(os.path.join(self.folder, "voxapc.cmdline"))
        self.uninstall(self.folder)
        self.assertFalse(os.path.exists(self.folder), sorted(os.listdir(self.folder)) if os.path.exists(self.folder)
                         else "")
        self.assertFalse(os.path.exists(self.menu))
        self.assertFalse(os.path.exists(self.desktop_link))

    def test_4_the_uninstaller_keeps_the_players_files_and_never_follows_a_link(self):
        # A folder of the player's own that holds files gets a Tessaria folder inside it.
        games = os.path.join(self.wine.prefix, "drive_c", "Games")
        os.makedirs(games, exist_ok=True)
        with open(os.path.join(games, "other-game.txt"), "w") as f:
            f.write("not ours")
        self.assertEqual(self.install("/D=" + self.wine.windows_path(games)).returncode, 0)
        folder = os.path.join(games, "Tessaria")
        self.assertTrue(os.path.isfile(os.path.join(folder, "Pebblet.exe")))
        self.assertEqual(self.wine.registry_values(fx.PRODUCT_KEY)["InstallLocation"], self.wine.windows_path(folder))

        outside = os.path.join(self.work, "outside")
        os.makedirs(outside, exist_ok=True)
        for name in ("keep.dat", "keep.dll"):
            with open(os.path.join(outside, name), "w") as f:
                f.write("outside the game folder")
        os.makedirs(os.path.join(folder, "maindata"), exist_ok=True)
        os.makedirs(os.path.join(folder, "screenshots"), exist_ok=True)
        with open(os.path.join(folder, "maindata", "0" * 32), "w") as f:
            f.write("a resource")
        with open(os.path.join(folder, "screenshots", "shot.png"), "w") as f:
            f.write("the player's")
        with open(os.path.join(folder, "notes.txt"), "w") as f:
            f.write("the player's")
        os.symlink(outside, os.path.join(folder, "maindata", "linked"))
        os.symlink(os.path.join(outside, "keep.dat"), os.path.join(folder, "linked.dat"))
        os.symlink(os.path.join(outside, "keep.dll"), os.path.join(folder, "maindata", "linked.dll"))

        self.uninstall(folder)
        self.assertEqual(sorted(os.listdir(outside)), ["keep.dat", "keep.dll"])
        self.assertEqual(sorted(os.listdir(folder)), ["linked.dat", "maindata", "notes.txt", "screenshots"])
        self.assertEqual(sorted(os.listdir(os.path.join(folder, "maindata"))), ["linked", "linked.dll"])
        self.assertEqual(os.listdir(os.path.join(folder, "screenshots")), ["shot.png"])
        self.assertEqual(sorted(os.listdir(games)), ["Tessaria", "other-game.txt"])
        self.assertFalse(os.path.exists(self.menu))

    def test_5_a_folder_the_player_cannot_write_fails_the_install(self):
        run = self.install(r"/D=Z:\proc\Tessaria")
        self.assertNotEqual(run.returncode, 0)
        self.assertEqual(self.wine.registry_values(fx.PRODUCT_KEY), {})
        self.assertFalse(os.path.exists(self.menu))


if __name__ == "__main__":
    unittest.main()
