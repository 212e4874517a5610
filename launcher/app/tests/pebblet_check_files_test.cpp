// The system menu's "check game files" on the launcher as a player runs it:
// Pebblet.exe in a game folder under Wine, its system menu opened and the
// item chosen with the keyboard (xdotool).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/pebblet_process.h"
#include "framework/tests/ui_test_support.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "tools/release-builder/game_tree.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tests/support/wait_until.h"
#include "window/launcher_layer_resource.h"

namespace pebblet_test {
namespace {

using tessaria::test::ScratchFolder;

constexpr int kCloseButton = IDC_LAYER_CLOSE;
constexpr int kProgressBar = IDC_LAYER_PROGRESS;
// "account=VUVOZ&openstring=&apiid=110", encoded.
constexpr char kEmptyAccountParameter[] = "baseinfo=YWNjb3VudD1WVVZPWiZvcGVuc3RyaW5nPSZhcGlpZD0xMTA*";

std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  if (!fs::exists(file)) return lines;
  const std::string text = reltest::ReadFile(file.string());
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

int Count(const std::vector<std::string>& lines, const std::string& line) {
  int count = 0;
  for (const std::string& l : lines) count += l == line ? 1 : 0;
  return count;
}

// Polls until `line` stands `count` times in the file.
bool WaitForLines(const fs::path& file, const std::string& line, int count, int timeoutMs) {
  return tessaria::test::WaitUntil([&] { return Count(Lines(file), line) >= count; }, timeoutMs);
}

// The launcher's open system menu (a window of the menu class), or null.
HWND OpenMenu(DWORD processId) {
  for (HWND window : ProcessWindows(processId)) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32768") return window;
  }
  return nullptr;
}

// A key pressed in the open menu: posted to the menu's own thread, which
// its tracking loop reads, so a window of another test that takes the
// display's keyboard focus meanwhile cannot take the key.
void PressMenuKey(HWND menu, WPARAM key) {
  PostMessageW(menu, WM_KEYDOWN, key, 1);
  PostMessageW(menu, WM_KEYUP, key, 0xC0000001);
}

// The check of the game files chosen as a player chooses it: the splash
// dialog's system menu opened (as Alt+Space opens it), shot into `shot`
// when given, and its last item chosen with the keyboard (Up from the first
// item wraps to the last, then Enter). Fails the test when no menu opens.
void ChooseCheckGameFiles(DWORD processId, HWND dialog, const char* shot) {
  PostMessageW(dialog, WM_SYSCOMMAND, SC_KEYMENU, ' ');
  HWND menu = nullptr;
  tessaria::test::WaitUntil([&] { return (menu = OpenMenu(processId)) != nullptr; }, 5000);
  ASSERT_NE(nullptr, menu) << "the launcher has no system menu";
  PressMenuKey(menu, VK_UP);
  Sleep(600);
  if (shot != nullptr) {
    EXPECT_TRUE(ShootScreen(std::string(CHECK_SHOTS_DIR) + "/" + shot));
  }
  PressMenuKey(menu, VK_RETURN);
  tessaria::test::WaitUntil([&] { return OpenMenu(processId) == nullptr; }, 5000);
  EXPECT_EQ(nullptr, OpenMenu(processId)) << "the menu stayed open";
}

class PebbletCheckGameFiles : public ::testing::Test {
 private:
  uitest::ScreenLock screen_;
};

// An engine that records its calls: the command writes the key before the
// engine starts again, the engine is stopped, started with the key set and
// handed the same open string; when it cannot be loaded again the progress
// view says so and offers Close, and the key stays for the next start.
TEST_F(PebbletCheckGameFiles, TheCommandRestartsTheEngineWithTheKeySetAndSaysSoWhenItCannotBeLoaded) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletCheckCalls", Splash::k32Bit));
  fs::copy_file(fs::path(tessaria::test::HostPath(FIXED_ENGINE_PATH)), game / "start.tsa",
                fs::copy_options::overwrite_existing);
  const fs::path calls = game / "engine_calls.txt";
  PebbletProcess launcher;
  ASSERT_TRUE(launcher.Start(game));
  const HWND view = WaitForWindowOfSize(launcher.ProcessId(), kProgressViewWidth, kProgressViewHeight, 20000);
  ASSERT_NE(nullptr, view);
  ASSERT_TRUE(WaitForLines(calls, "ReGameStart", 1, 10000));
  RECT placed = {};
  GetWindowRect(view, &placed);
  // This engine never makes the player's gameconfig.ini: the launcher makes
  // it from configbase.ini, as the real engine would, before adding the key.
  fs::remove(game / "gameconfig.ini");
  ASSERT_NO_FATAL_FAILURE(ChooseCheckGameFiles(launcher.ProcessId(), view, "system-menu-zh.png"));
  ASSERT_TRUE(WaitForLines(calls, "ReGameStart", 2, 20000)) << "the engine was not handed the open string again";
  const std::vector<std::string> expected = {"GameStart -", "ReGameStart", "GameStop", "GameStart 1", "ReGameStart"};
  EXPECT_EQ(expected, Lines(calls));
  EXPECT_EQ(std::vector<std::string>({kEmptyAccountParameter, kEmptyAccountParameter}),
            Lines(game / "regamestart.txt"));
  EXPECT_EQ("1", e2e::IniValue(game / "gameconfig.ini", "CHECK_GAME_FILES"));
  EXPECT_EQ(e2e::IniValue(game / "configbase.ini", "CurVer"), e2e::IniValue(game / "gameconfig.ini", "CurVer"));
  EXPECT_NE("", e2e::IniValue(game / "gameconfig.ini", "CurVer"));
  // The progress view stays where it was and mirrors the engine started
  // again.
  EXPECT_EQ(view, WaitForWindowOfSize(launcher.ProcessId(), kProgressViewWidth, kProgressViewHeight, 2000));
  RECT now = {};
  GetWindowRect(view, &now);
  EXPECT_EQ(placed.left, now.left);
  EXPECT_EQ(placed.top, now.top);

  // The engine's file is gone when the check is asked for once more.
  fs::rename(game / "start.tsa", game / "start.old");
  ASSERT_NO_FATAL_FAILURE(ChooseCheckGameFiles(launcher.ProcessId(), view, nullptr));
  ASSERT_TRUE(WaitForLines(calls, "GameStop", 2, 20000)) << "the engine was not stopped";
  const HWND layer = WaitForWindowWithChild(launcher.ProcessId(), kProgressBar, 5000);
  ASSERT_NE(nullptr, layer);
  const HWND close = GetDlgItem(layer, kCloseButton);
  tessaria::test::WaitUntil([&] { return IsWindowVisible(close) != FALSE; }, 5000);
  EXPECT_TRUE(IsWindowVisible(close)) << "no Close button on the progress view";
  EXPECT_EQ(2, Count(Lines(calls), "GameStart 1") + Count(Lines(calls), "GameStart -"));
  EXPECT_EQ("1", e2e::IniValue(game / "gameconfig.ini", "CHECK_GAME_FILES"));
  Sleep(500);
  EXPECT_TRUE(ShootScreen(std::string(CHECK_SHOTS_DIR) + "/engine-not-reloaded-zh.png"));
  SendMessageW(close, BM_CLICK, 0, 0);
  ASSERT_TRUE(launcher.Wait(20000));
  EXPECT_EQ(0u, launcher.ExitCode());
  EXPECT_NE(std::string::npos,
            reltest::ReadFile((game / "MicroRuzuduzuLog.txt").string()).find("start.tsa could not be loaded"));
}

// The real engine kept busy (its update server has no release) on an
// up-to-date game with a damaged and a missing file, then the check chosen
// from the menu: the engine starts again, checks every file whatever CurVer
// says, fetches the two, clears the key and starts the game with the same
// open string.
TEST_F(PebbletCheckGameFiles, TheRealEngineRepairsAnUpToDateGameAndStartsIt) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletUpdate", Splash::k32Bit));
  // Brought up to date by the engine host first (the release of the
  // launcher's update case).
  fs::copy_file(fs::path(tessaria::test::HostPath(ENGINE_HOST_PATH)), game / "engine-host.exe");
  const e2e::HostRun update = e2e::RunHost(game, "engine-host.exe", game / "host.out");
  ASSERT_EQ(0u, update.exitCode) << update.output;
  e2e::CloseGameStandIn(game);
  e2e::ReinstateGameStandIn(game, "games/1.0.0.3");
  fs::remove(game / "engine-host.exe");
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectGameMatches(game, "games/1.0.0.3"));

  const std::string mirror = e2e::CaseBaseUrl("PebbletUpdate");
  // A server without the release (it answers 404 and logs each request),
  // so that the test sees the engine meet it.
  const std::string silent = "PebbletNoRelease";
  const size_t logStart = e2e::AccessLogSize();
  e2e::SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL", e2e::CaseBaseUrl(silent));
  e2e::SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL2", e2e::CaseBaseUrl(silent));
  PebbletProcess launcher;
  ASSERT_TRUE(launcher.Start(game));
  const HWND view = WaitForWindowOfSize(launcher.ProcessId(), kProgressViewWidth, kProgressViewHeight, 20000);
  ASSERT_NE(nullptr, view);
  // The engine met the failure and tried again (the first retry goes at
  // once) instead of starting the game.
  ASSERT_TRUE(tessaria::test::WaitUntil([&] { return e2e::CaseRequests(silent, logStart).size() >= 2; }, 20000))
      << "the engine did not try its server twice";
  EXPECT_FALSE(fs::exists(game / "voxapc.cmdline")) << "the game started without its server";
  e2e::SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL", mirror);
  e2e::SetIni(game / "configload.ini", "SERVERVER_FILENAME_URL2", mirror);
  // Two game files below the top folder: one damaged, one gone.
  const GameTree tree = ScanGameFolder(e2e::WorkPath("games/1.0.0.3"));
  ASSERT_EQ("", tree.error);
  std::vector<fs::path> harmed;
  for (const GameFile& file : tree.files) {
    if (!file.topLevel && harmed.size() < 2) harmed.push_back(game / fs::u8path(file.installedPath));
  }
  ASSERT_EQ(2u, harmed.size());
  reltest::WriteFile(harmed[0].string(), "damaged");
  ASSERT_TRUE(fs::remove(harmed[1]));

  ASSERT_NO_FATAL_FAILURE(ChooseCheckGameFiles(launcher.ProcessId(), view, nullptr));
  // The game's command line ends with the launcher's open string (the stand-in
  // writes it in one piece once its file exists).
  const fs::path cmdline = game / "voxapc.cmdline";
  std::string arguments;
  tessaria::test::WaitUntil(
      [&] {
        if (fs::exists(cmdline)) arguments = reltest::ReadFile(cmdline.string());
        return arguments.find(kEmptyAccountParameter) != std::string::npos;
      },
      90000);
  ASSERT_TRUE(fs::exists(cmdline)) << "the game did not start";
  EXPECT_EQ("parenthwnd=", arguments.substr(0, 11));
  EXPECT_EQ(kEmptyAccountParameter, arguments.substr(arguments.find('&') + 1));
  ASSERT_TRUE(launcher.Wait(20000)) << "the launcher did not end";
  EXPECT_EQ(0u, launcher.ExitCode());
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectGameMatches(game, "games/1.0.0.3"));
  EXPECT_EQ("", e2e::IniValue(game / "gameconfig.ini", "CHECK_GAME_FILES")) << "the check did not complete";
  // Launch.log was emptied when the engine started again: nothing of the
  // server without the release.
  const std::string log = reltest::ReadFile((game / "Launch.log").string());
  EXPECT_FALSE(log.empty());
  EXPECT_EQ(std::string::npos, log.find(e2e::CaseMarker(silent))) << log;
}

}  // namespace
}  // namespace pebblet_test
