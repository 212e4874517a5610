"""The installer under Wine, in a prefix of its own, against the sample game's
release on 127.0.0.1: a silent install (files, signatures, shortcuts, the
entry of the list of installed programs); the launcher started as its
shortcut starts it installing the game through the base patch, with the
settings service down (the mirrors of configbase.ini); a silent uninstall
that leaves nothing; one that keeps the player's files and links; another
program's folder; an upgrade and a second copy; a running game; a folder the
player cannot write.

Each test starts from a prefix without Tessaria (the class shares one prefix
and one installer)."""
import configparser
import hashlib
import os
import shutil
import subprocess
import unittest

import installer_fixture as fx
import shell_link
from local_release import LocalRelease, free_port, newest_files
from scratch_wine import ScratchPrefix, wait_until

PUBLISHER = "Tessaria Test Publisher"
EXIT_NOT_WRITABLE, EXIT_RUNNING = 2, 3


def read_ini(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read_string(open(path, "rb").read().decode("gbk"))
    return dict(parser["OPTION"])


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)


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
            # The settings service named here never answers: the engine must
            # take the mirrors of configbase.ini.
            built = fx.build_installer(cls.setup, "--publisher", PUBLISHER, "--sign-cert", cls.cert, "--sign-key", key,
                                       settings_lines=cls.release.settings_lines(f"http://127.0.0.1:{free_port()}"))
            assert built.returncode == 0, built.stdout
            cls.wine.create()
        except BaseException:
            cls.tearDownClass()
            raise
        cls.user = cls.wine.user_folder()
        cls.folder = os.path.join(cls.user, "AppData", "Local", "Programs", "Tessaria")
        cls.menu = os.path.join(cls.user, *fx.MENU.split("\\"))
        cls.desktop_link = os.path.join(cls.user, "Desktop", "泰萨利亚.lnk")
        cls.games = os.path.join(cls.wine.prefix, "drive_c", "Games")

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop()
        cls.release.stop()

    def setUp(self):
        # No Tessaria from an earlier test: its folders, shortcuts and entry go.
        for folder in (self.folder, self.menu, self.games):
            shutil.rmtree(folder, ignore_errors=True)
        if os.path.exists(self.desktop_link):
            os.unlink(self.desktop_link)
        self.wine.wine("reg", "delete", fx.PRODUCT_KEY, "/f")

    def install(self, *options):
        return self.wine.wine(self.wine.windows_path_of_scratch(self.setup), "/S", *options, timeout=180)

    def uninstall(self, folder, *options):
        """Runs the folder's uninstaller silently and waits until it is done (it
        goes on from a copy of itself, so the first process ends at once)."""
        uninstaller = os.path.join(folder, "uninstall.exe")
        self.assertEqual(self.wine.wine(self.wine.windows_path(uninstaller), "/S", *options).returncode, 0)
        self.assertTrue(wait_until(lambda: not os.path.exists(uninstaller), 60), "the uninstaller did not finish")

    def uninstall_in_place(self, folder, *options):
        """The uninstaller run from the folder itself (no copy): its exit code."""
        uninstaller = self.wine.windows_path(os.path.join(folder, "uninstall.exe"))
        return self.wine.wine(uninstaller, "/S", *options, "_?=" + self.wine.windows_path(folder)).returncode

    def test_silent_install_lays_out_the_folder_the_shortcuts_and_the_entry(self):
        self.assertEqual(self.install().returncode, 0)
        for name in ("Pebblet.exe", "start.tsa", "configbase.ini", "uninstall.exe", "TessariaInstall.ini",
                     "pluginres/font/heiti.ttf", "pluginres/pebblet_ui_def_back.csv"):
            self.assertTrue(os.path.isfile(os.path.join(self.folder, name)), name)
        # Signed before packing: the installed programs carry the signature.
        for name in ("Pebblet.exe", "start.tsa", "uninstall.exe"):
            ok, output = fx.verify_signature(os.path.join(self.folder, name), self.cert)
            self.assertTrue(ok, name + "\n" + output)

        settings = read_ini(os.path.join(self.folder, "configbase.ini"))
        self.assertEqual(settings["SERVERVER_FILENAME_URL"], self.release.mirror)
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

    def test_the_shortcut_installs_the_game_with_the_settings_service_down_and_uninstall_leaves_nothing(self):
        self.assertEqual(self.install().returncode, 0)
        shortcut = self.wine.windows_path(os.path.join(self.menu, "泰萨利亚.lnk"))
        run = self.wine.wine("start", shortcut, timeout=120, TESSARIA_VOXAPC_LIFETIME_MS="1500",
                             TESSARIA_VOXAPC_WINDOW="shown")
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
        # The settings service did not answer, so nothing named the mirrors
        # in configload.ini: the base patch came from configbase.ini's.
        self.assertNotIn("SERVERVER_FILENAME_URL", open(os.path.join(self.folder, "configload.ini"), "rb").read()
                         .decode("gbk") if os.path.exists(os.path.join(self.folder, "configload.ini")) else "")
        log = open(os.path.join(self.release.folder, "nginx-work", "access.log"), encoding="utf-8").read()
        self.assertIn("firstpatch", log)
        # The entry follows the game the engine installed, not the launcher
        # the installer put there.
        entry = self.wine.registry_values(fx.PRODUCT_KEY)
        self.assertEqual(entry["DisplayVersion"], "1.0.0.3")
        game_kib = sum(os.path.getsize(os.path.join(d, n)) for d, _, ns in os.walk(self.folder) for n in ns) // 1024
        self.assertAlmostEqual(entry["EstimatedSize"], game_kib, delta=4)

        # The stand-in's record of its command line is the test's, not the game's.
        os.unlink(os.path.join(self.folder, "voxapc.cmdline"))
        self.uninstall(self.folder)
        self.assertFalse(os.path.exists(self.folder), sorted(os.listdir(self.folder)) if os.path.exists(self.folder)
                         else "")
        self.assertFalse(os.path.exists(self.menu))
        self.assertFalse(os.path.exists(self.desktop_link))
        self.assertEqual(self.wine.registry_values(fx.PRODUCT_KEY), {})

    def test_the_uninstaller_keeps_the_players_files_and_never_follows_a_link(self):
        # A folder of the player's own that holds files gets a Tessaria folder inside it.
        write(os.path.join(self.games, "other-game.txt"), "not ours")
        self.assertEqual(self.install("/D=" + self.wine.windows_path(self.games)).returncode, 0)
        folder = os.path.join(self.games, "Tessaria")
        self.assertTrue(os.path.isfile(os.path.join(folder, "Pebblet.exe")))
        self.assertEqual(self.wine.registry_values(fx.PRODUCT_KEY)["InstallLocation"], self.wine.windows_path(folder))

        outside = os.path.join(self.work, "outside")
        for name in ("keep.dat", "keep.dll"):
            write(os.path.join(outside, name), "outside the game folder")
        write(os.path.join(folder, "maindata", "0" * 32), "a resource no list names")
        write(os.path.join(folder, "screenshots", "shot.png"), "the player's")
        # The player's files of the types the game uses.
        for name in ("notes.txt", "mymod.dll", "tool.exe", "my.ini", "saves.dat"):
            write(os.path.join(folder, name), "the player's")
        os.symlink(outside, os.path.join(folder, "maindata", "linked"))
        os.symlink(os.path.join(outside, "keep.dat"), os.path.join(folder, "linked.dat"))
        os.symlink(os.path.join(outside, "keep.dll"), os.path.join(folder, "maindata", "linked.dll"))

        self.uninstall(folder)
        self.assertEqual(sorted(os.listdir(outside)), ["keep.dat", "keep.dll"])
        self.assertEqual(sorted(os.listdir(folder)), ["linked.dat", "maindata", "my.ini", "mymod.dll", "notes.txt",
                                                      "saves.dat", "screenshots", "tool.exe"])
        self.assertEqual(sorted(os.listdir(os.path.join(folder, "maindata"))), ["0" * 32, "linked", "linked.dll"])
        self.assertEqual(os.listdir(os.path.join(folder, "screenshots")), ["shot.png"])
        self.assertEqual(sorted(os.listdir(self.games)), ["Tessaria", "other-game.txt"])
        self.assertFalse(os.path.exists(self.menu))

    def test_another_programs_folder_with_an_uninstaller_is_not_taken_for_ours(self):
        other = os.path.join(self.games, "OtherGame")
        for name in ("uninstall.exe", "other.exe", "other.dll", "settings.ini", "data.dat"):
            write(os.path.join(other, name), "the other program's")
        self.assertEqual(self.install("/D=" + self.wine.windows_path(other)).returncode, 0)
        ours = os.path.join(other, "Tessaria")
        self.assertTrue(os.path.isfile(os.path.join(ours, "Pebblet.exe")))
        self.assertEqual(open(os.path.join(other, "uninstall.exe")).read(), "the other program's")
        # Our uninstaller run against that folder finds no installation there.
        shutil.copy(os.path.join(ours, "uninstall.exe"), os.path.join(other, "uninstall.exe"))
        self.assertEqual(self.uninstall_in_place(other), 2)
        self.assertEqual(sorted(os.listdir(other)), ["Tessaria", "data.dat", "other.dll", "other.exe",
                                                     "settings.ini", "uninstall.exe"])

    def test_a_newer_installer_goes_over_the_installation_and_a_second_copy_keeps_the_first_ones_entry(self):
        first = os.path.join(self.games, "Tessaria")
        self.assertEqual(self.install("/D=" + self.wine.windows_path(first)).returncode, 0)
        write(os.path.join(first, "maindata", "a" * 32), "the game, downloaded once")
        # Run again without a folder: over the installation, not into the default folder.
        self.assertEqual(self.install().returncode, 0)
        self.assertFalse(os.path.exists(self.folder))
        self.assertTrue(os.path.exists(os.path.join(first, "maindata", "a" * 32)))
        self.assertFalse(os.path.exists(os.path.join(first, "Tessaria")))
        # A second copy where the player asks for one: the entry and the
        # shortcuts are its own from then on; removing the first keeps them.
        second = os.path.join(self.wine.prefix, "drive_c", "Second")
        self.assertEqual(self.install("/D=" + self.wine.windows_path(second)).returncode, 0)
        self.uninstall(first)
        entry = self.wine.registry_values(fx.PRODUCT_KEY)
        self.assertEqual(entry.get("InstallLocation"), self.wine.windows_path(second))
        self.assertTrue(os.path.exists(os.path.join(self.menu, "泰萨利亚.lnk")))
        self.assertTrue(os.path.exists(self.desktop_link))
        self.uninstall(second)
        self.assertEqual(self.wine.registry_values(fx.PRODUCT_KEY), {})
        self.assertFalse(os.path.exists(self.menu))

    def test_a_running_game_stops_a_silent_install_and_uninstall_with_their_exit_code(self):
        self.assertEqual(self.install().returncode, 0)
        standin = os.path.join(self.folder, "voxapc.exe")
        shutil.copy(fx.VOXAPC, standin)
        game = self.wine.start(self.wine.windows_path(standin), cwd=self.folder, TESSARIA_VOXAPC_LIFETIME_MS="60000",
                               TESSARIA_VOXAPC_WINDOW="shown")
        try:
            self.assertTrue(wait_until(lambda: os.path.exists(os.path.join(self.folder, "voxapc.cmdline")), 60))
            before = sorted(os.listdir(self.folder))
            self.assertEqual(self.install().returncode, EXIT_RUNNING)
            self.assertEqual(self.uninstall_in_place(self.folder), EXIT_RUNNING)
            self.assertEqual(sorted(os.listdir(self.folder)), before)
        finally:
            game.kill()
            game.wait(timeout=20)

    def test_keeping_the_game_data_keeps_it_for_the_next_installation(self):
        self.assertEqual(self.install().returncode, 0)
        resource = os.path.join(self.folder, "maindata", "b" * 32)
        write(resource, "downloaded")
        with open(os.path.join(self.folder, "md5filesdata.dat"), "wb") as f:
            f.write(("b" * 32).encode() + bytes(44))
        write(os.path.join(self.folder, "gameconfig.ini"), "[OPTION]\r\nCurVer=1.0.0.3\r\n")
        self.assertEqual(self.uninstall_in_place(self.folder, "/KEEPDATA"), 0)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Pebblet.exe")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "pluginres")))
        self.assertTrue(os.path.exists(resource))
        self.assertEqual(self.wine.registry_values(fx.PRODUCT_KEY), {})
        # Installed again, into the same folder (not a Tessaria folder inside it).
        self.assertEqual(self.install().returncode, 0)
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "Pebblet.exe")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Tessaria")))
        self.assertEqual(read_ini(os.path.join(self.folder, "gameconfig.ini"))["CurVer"], "1.0.0.3")

    def test_a_folder_the_player_cannot_write_fails_the_install(self):
        run = self.install(r"/D=Z:\proc\Tessaria")
        self.assertEqual(run.returncode, EXIT_NOT_WRITABLE)
        self.assertEqual(self.wine.registry_values(fx.PRODUCT_KEY), {})
        self.assertFalse(os.path.exists(self.menu))


if __name__ == "__main__":
    unittest.main()
