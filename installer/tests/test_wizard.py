"""The installer's wizard driven with real clicks (xdotool on the X display)
under Wine, a screenshot of every page in <work>/wizard/screenshots: Chinese
on a Chinese system, through welcome, licence, folder and progress to the
finish page, whose ticked "start" box starts the launcher, which installs the
game from the local release; then the uninstaller's pages (the game data's
size and the choice to keep it), which say what they kept. English on other
systems, the uninstaller's page and the notice of a running game included."""
import configparser
import os
import shutil
import subprocess
import unittest

import installer_fixture as fx
from local_release import LocalRelease
from scratch_wine import ScratchPrefix, wait_until


# The uninstaller's window and its message box (the wizard's title ends in a blank).
UNINSTALL = "^泰萨利亚 卸载 ?$"


def xdotool(*args):
    return subprocess.run(["xdotool", *args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                          timeout=30).stdout.split()


def windows_named(pattern):
    return xdotool("search", "--onlyvisible", "--name", pattern)


def geometry(window):
    values = dict(line.split("=", 1) for line in subprocess.run(
        ["xdotool", "getwindowgeometry", "--shell", window], stdout=subprocess.PIPE, text=True).stdout.split())
    return int(values["WIDTH"]), int(values["HEIGHT"])


class WizardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = os.path.join(fx.WORK, "wizard")
        shutil.rmtree(cls.work, ignore_errors=True)
        cls.shots = os.path.join(cls.work, "screenshots")
        os.makedirs(cls.shots)
        cls.release = LocalRelease(os.path.join(cls.work, "release"), fx.RELEASE_BUILDER, fx.VOXAPC)
        cls.wine = ScratchPrefix(os.path.join(cls.work, "wine"))
        cls.processes = []
        try:
            os.makedirs(cls.release.folder)
            cls.release.build()
            cls.release.serve()
            cls.setup = os.path.join(cls.work, "TessariaSetup.exe")
            built = fx.build_installer(cls.setup, settings_lines=cls.release.settings_lines())
            assert built.returncode == 0, built.stdout
            cls.wine.create()
        except BaseException:
            cls.tearDownClass()
            raise
        cls.folder = os.path.join(cls.wine.user_folder(), "AppData", "Local", "Programs", "Tessaria")

    @classmethod
    def tearDownClass(cls):
        for process in cls.processes:
            if process.poll() is None:
                process.kill()
                process.wait(timeout=20)
        cls.wine.stop()
        cls.release.stop()

    def run_wine(self, program, locale=None):
        process = self.wine.start(program, locale=locale, TESSARIA_VOXAPC_LIFETIME_MS="1500")
        self.processes.append(process)
        return process

    def window(self, pattern, other_than=()):
        found = wait_until(lambda: [w for w in windows_named(pattern) if w not in other_than], 90)
        shown = [subprocess.run(["xdotool", "getwindowname", w], stdout=subprocess.PIPE, text=True).stdout.strip()
                 for w in windows_named(".")]
        self.assertTrue(found, f"no window matching {pattern}; the windows shown: {shown}")
        return found[0]

    def shoot(self, window, name):
        xdotool("windowraise", window)
        path = os.path.join(self.shots, name)
        subprocess.run(["import", "-window", window, path], check=True, timeout=30)
        return path

    def click(self, window, x, y):
        xdotool("windowraise", window)
        xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")

    def click_next(self, window):
        """The wizard's right-hand button (next, I agree, install, finish, uninstall, close)."""
        width, height = geometry(window)
        self.click(window, width - 167, height - 29)

    def test_1_chinese_wizard_installs_and_its_finish_page_starts_tessaria(self):
        installer = self.run_wine(self.wine.windows_path_of_scratch(self.setup))
        wizard = self.window("^泰萨利亚 安装$")
        for shot in ("1-welcome.png", "2-licence.png"):
            wait_until(lambda: False, 1.5)  # the page's first paint
            self.shoot(wizard, shot)
            self.click_next(wizard)
        wait_until(lambda: False, 1.5)
        self.shoot(wizard, "3-folder.png")
        self.click_next(wizard)
        # The copy is quick; the page stays with its details until "next".
        self.assertTrue(wait_until(lambda: self.wine.registry_values(fx.PRODUCT_KEY), 60))
        wait_until(lambda: False, 1.5)
        self.shoot(wizard, "4-progress.png")
        self.click_next(wizard)
        wait_until(lambda: False, 1.5)
        self.shoot(wizard, "5-finish.png")
        self.click_next(wizard)
        self.assertEqual(installer.wait(timeout=60), 0)

        # "Start Tessaria" is ticked: the launcher runs and installs the game.
        game_config = os.path.join(self.folder, "gameconfig.ini")
        self.assertTrue(wait_until(lambda: os.path.exists(os.path.join(self.folder, "voxapc.cmdline")), 240),
                        "the game was not started")
        self.assertTrue(wait_until(lambda: fx.launcher_ended(self.folder), 120), "the launcher did not end")
        state = configparser.ConfigParser(interpolation=None, strict=False)
        state.optionxform = str
        state.read_string(open(game_config, "rb").read().decode("gbk"))
        self.assertEqual(state["OPTION"]["CurVer"], "1.0.0.3")

    def test_2_uninstall_wizard_says_what_it_kept(self):
        os.unlink(os.path.join(self.folder, "voxapc.cmdline"))
        with open(os.path.join(self.folder, "my-notes.txt"), "w") as f:
            f.write("the player's")
        self.run_wine(self.wine.windows_path(os.path.join(self.folder, "uninstall.exe")))
        wizard = self.window(UNINSTALL)
        wait_until(lambda: False, 1.5)
        # Its one page: the folder and the game data with its size, ticked.
        self.shoot(wizard, "6-uninstall-choice.png")
        self.click_next(wizard)
        notice = self.window(UNINSTALL, other_than=[wizard])
        wait_until(lambda: False, 1)
        self.shoot(notice, "7-uninstall-kept.png")
        width, height = geometry(notice)
        self.click(notice, width // 2, height - 26)  # its one button, OK
        self.assertTrue(wait_until(lambda: notice not in windows_named(UNINSTALL), 20))
        wait_until(lambda: False, 1)
        self.shoot(wizard, "8-uninstall-done.png")
        self.click_next(wizard)
        self.assertTrue(wait_until(lambda: not windows_named(UNINSTALL), 30))
        self.assertEqual(os.listdir(self.folder), ["my-notes.txt"])
        self.assertEqual(self.wine.registry_values(fx.PRODUCT_KEY), {})

    def test_3_english_on_a_system_that_is_not_chinese(self):
        for locale, shot in (("C.UTF-8", "9-welcome-english.png"), ("de_DE.UTF-8", None)):
            installer = self.run_wine(self.wine.windows_path_of_scratch(self.setup), locale=locale)
            wizard = self.window("^Tessaria Setup$")
            if shot:
                wait_until(lambda: False, 1.5)
                self.shoot(wizard, shot)
            installer.kill()
            installer.wait(timeout=20)
            self.assertTrue(wait_until(lambda: not windows_named("^Tessaria Setup$"), 30))

    def test_4_english_uninstaller_and_the_notice_of_a_running_game(self):
        # Installed silently under an English system (into a folder without
        # the player's notes of test 2), the game running from it.
        locale = "C.UTF-8"
        shutil.rmtree(self.folder, ignore_errors=True)
        self.assertEqual(self.wine.wine(self.wine.windows_path_of_scratch(self.setup), "/S", locale=locale).returncode, 0)
        standin = os.path.join(self.folder, "voxapc.exe")
        shutil.copy(fx.VOXAPC, standin)
        game = self.wine.start(self.wine.windows_path(standin), cwd=self.folder, TESSARIA_VOXAPC_LIFETIME_MS="60000",
                               TESSARIA_VOXAPC_WINDOW="shown")
        self.processes.append(game)
        self.assertTrue(wait_until(lambda: os.path.exists(os.path.join(self.folder, "voxapc.cmdline")), 60))
        self.run_wine(self.wine.windows_path(os.path.join(self.folder, "uninstall.exe")), locale=locale)
        notice = self.window("^Tessaria Uninstall ?$")
        wait_until(lambda: False, 1)
        self.shoot(notice, "10-running-english.png")
        # Retry once the game is gone: the uninstaller's page follows.
        game.kill()
        game.wait(timeout=20)
        width, height = geometry(notice)
        self.click(notice, width // 2 - 45, height - 26)  # Retry, the left of its two buttons
        self.assertTrue(wait_until(lambda: notice not in windows_named("^Tessaria Uninstall ?$"), 20))
        wizard = self.window("^Tessaria Uninstall ?$")
        wait_until(lambda: False, 1.5)
        self.shoot(wizard, "11-uninstall-choice-english.png")
        width, height = geometry(wizard)
        self.click(wizard, width - 67, height - 29)  # Cancel: nothing is removed
        self.assertTrue(wait_until(lambda: not windows_named("^Tessaria Uninstall ?$"), 30))
        self.assertTrue(os.path.isfile(os.path.join(self.folder, "Pebblet.exe")))


if __name__ == "__main__":
    unittest.main()
