// The launcher program end to end: Pebblet.exe in a game folder under Wine,
// the release served by nginx, the statistics collector on 127.0.0.1.
#include "app/tests/silent_host.h"  // winsock2.h, before windows.h

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/release-builder/tests/e2e_support.h"
#include "handles/win_handles.h"
#include "app/tests/pebblet_process.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "framework/tests/ui_test_support.h"
#include "framework/tests/wine_browser_recorder.h"
#include "tests/support/wait_until.h"
#include "window/launcher_layer_resource.h"

namespace pebblet_test {
namespace {

using tessaria::test::ScratchFolder;

// "account=VUVOZ&openstring=&apiid=110", encoded: the empty account the
// launcher hands the engine at once.
constexpr char kEmptyAccountParameter[] = "baseinfo=YWNjb3VudD1WVVZPWiZvcGVuc3RyaW5nPSZhcGlpZD0xMTA*";
constexpr int kCloseButton = IDC_LAYER_CLOSE;
constexpr int kHomePageButton = IDC_LAYER_HOMEPAGE;
constexpr int kServiceButton = IDC_LAYER_SERVICE;
constexpr int kProgressBar = IDC_LAYER_PROGRESS;
constexpr int kAccountBox = IDC_LAYER_ACCOUNT;
constexpr int kSignInButton = IDC_LAYER_SIGNIN;
constexpr WPARAM kAboutCommand = 0x10;
constexpr WPARAM kCheckGameFilesCommand = 0x20;
constexpr int kAboutProduct = 1101;
constexpr int kOverseasProgressViewWidth = 960;

// Every case shows the launcher's windows at the centre of the screen: it
// holds the screen, so that tests reading pixels back meanwhile are not
// covered by them (and no other window covers the bar read back here).
class PebbletEndToEnd : public ::testing::Test {
 private:
  uitest::ScreenLock screen_;
};

TEST_F(PebbletEndToEnd, UpdatesTheGameStartsItAndEndsAfterItsWindowCameAndWent) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletUpdate", Splash::k32Bit));
  // The update server comes from the settings service: two pieces, one per key.
  const std::string mirror = e2e::CaseBaseUrl("PebbletUpdate");
  UseLauncherServices(game, mirror + "," + mirror);
  const std::string eventsBefore = FetchTls(TlsUrl("launcher_stats_collector_tls") + "/_records");
  const std::string reportsBefore = e2e::StatisticsRecords("", 0);

  PebbletProcess launcher;
  ASSERT_TRUE(launcher.Start(game));
  // The splash turns into the progress view as soon as the engine runs.
  EXPECT_NE(nullptr, WaitForWindowOfSize(launcher.ProcessId(), kProgressViewWidth, kProgressViewHeight, 20000))
      << "no progress view";
  ASSERT_TRUE(launcher.Wait(180000)) << "the launcher did not end";
  EXPECT_EQ(0u, launcher.ExitCode());

  ASSERT_NO_FATAL_FAILURE(e2e::ExpectGameMatches(game, "games/1.0.0.3"));
  const std::string arguments = reltest::ReadFile((game / "voxapc.cmdline").string());
  const auto amp = arguments.find('&');
  ASSERT_NE(std::string::npos, amp) << arguments;
  EXPECT_EQ("parenthwnd=", arguments.substr(0, 11));
  EXPECT_EQ(kEmptyAccountParameter, arguments.substr(amp + 1));
  EXPECT_EQ(mirror, e2e::IniValue(game / "configload.ini", "SERVERVER_FILENAME_URL"));
  EXPECT_EQ(mirror, e2e::IniValue(game / "configload.ini", "SERVERVER_FILENAME_URL2"));
  // The engine's transfer records and the launcher's report 56008 (the
  // version file named the channel) reached the report collector, the
  // window's "view" event the collector of event records, over HTTPS.
  const std::string reports = e2e::StatisticsRecords(e2e::CaseMarker("PebbletUpdate"), 1);
  EXPECT_NE(std::string::npos, reports.find(e2e::CaseMarker("PebbletUpdate")));
  const std::string versionReport = "\"iactionid\": 56008";
  // (Other cases running meanwhile may add theirs.)
  EXPECT_LE(e2e::Occurrences(reportsBefore, versionReport) + 1, e2e::Occurrences(reports, versionReport));
  const std::string view = "\"event_code\": \"view\"";
  const std::string events = FetchTls(TlsUrl("launcher_stats_collector_tls") + "/_records");
  EXPECT_LE(e2e::Occurrences(eventsBefore, view) + 1, e2e::Occurrences(events, view));
  // The launcher ran with the target systems' code page.
  EXPECT_NE(std::string::npos, reltest::ReadFile((game / "MicroRuzuduzuLog.txt").string()).find("ANSI code page 936"));
}

// A player installing from the installer while the release holds one version
// (launch day): the base patch brings the game to the server's version, the
// checksum list follows, the game starts and the launcher ends with it.
TEST_F(PebbletEndToEnd, AFreshInstallFromAOneVersionReleaseStartsTheGame) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletOneVersion", Splash::k32Bit, true, /*installed=*/false));
  const std::string mirror = e2e::CaseBaseUrl("PebbletOneVersion");
  UseLauncherServices(game, mirror + "," + mirror);

  PebbletProcess launcher;
  ASSERT_TRUE(launcher.Start(game));
  ASSERT_TRUE(launcher.Wait(180000)) << "the launcher did not end; Launch.log:\n"
                                     << reltest::ReadFile((game / "Launch.log").string());
  EXPECT_EQ(0u, launcher.ExitCode());
  ASSERT_NO_FATAL_FAILURE(e2e::ExpectGameMatches(game, "games/1.0.0.1"));
  EXPECT_EQ("1.0.0.1", e2e::IniValue(game / "gameconfig.ini", "CurVer"));
  const std::string arguments = reltest::ReadFile((game / "voxapc.cmdline").string());
  EXPECT_NE(std::string::npos, arguments.find(std::string("&") + kEmptyAccountParameter)) << arguments;
}

// The launcher never outlives the game: a game window that lives only a
// moment and a game that ends without ever showing one both end the hidden
// launcher (it stayed hidden for ever), while a window that stays up keeps
// it waiting.
TEST_F(PebbletEndToEnd, TheHiddenLauncherEndsWithTheGameHoweverShortItsLife) {
  struct Case {
    const char* what;
    unsigned lifetimeMs;
    bool window;
  } cases[] = {
      {"a window of 300 ms", 300, true},
      {"a window of 1.5 s", 1500, true},
      {"no window, ends after 1 s", 1000, false},
      {"a window of 6 s", 6000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    const fs::path game = fs::path(scratch.Path()) / "game";
    ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletUpdate", Splash::k32Bit));
    const std::string mirror = e2e::CaseBaseUrl("PebbletUpdate");
    UseLauncherServices(game, mirror + "," + mirror);
    PebbletProcess launcher;
    launcher.gameLifetimeMs = c.lifetimeMs;
    launcher.gameWindow = c.window;
    ASSERT_TRUE(launcher.Start(game));
    // The release of the first case is reused: the game started once its
    // command line is recorded.
    tessaria::test::WaitUntil([&] { return fs::exists(game / "voxapc.cmdline"); }, 120000);
    ASSERT_TRUE(fs::exists(game / "voxapc.cmdline")) << "the game never started";
    const DWORD started = GetTickCount();
    ASSERT_TRUE(launcher.Wait(c.lifetimeMs + 20000)) << "the launcher outlived its game";
    EXPECT_EQ(0u, launcher.ExitCode());
    if (c.window && c.lifetimeMs >= 6000) {
      EXPECT_LE(c.lifetimeMs - 2000, GetTickCount() - started) << "the launcher ended while the game's window was up";
    }
  }
}

TEST_F(PebbletEndToEnd, TheOverseasEditionShowsItsOwnImagesAndUsesTheOverseasServices) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletOverseas", Splash::kNone));
  e2e::SetIni(game / "configbase.ini", "dev", "10");
  e2e::SetIni(game / "configbase.ini", "apiid", "400");
  // One piece: it goes to both keys. Only the overseas list (apiid 400)
  // names this case's server.
  const std::string mirror = e2e::CaseBaseUrl("PebbletOverseas");
  UseLauncherServices(game, mirror, "400");
  const std::string versionRequestsBefore = FetchTls(TlsUrl("pebblet_version_file") + "/_requests");

  PebbletProcess launcher;
  ASSERT_TRUE(launcher.Start(game));
  // The English splash (the Chinese one is missing here), then the wider
  // progress view with its 495-pixel bar.
  HWND view = WaitForWindowOfSize(launcher.ProcessId(), kOverseasProgressViewWidth, kProgressViewHeight, 20000);
  HWND bar = nullptr;
  tessaria::test::WaitUntil(
      [&] {
        for (HWND window : ProcessWindows(launcher.ProcessId())) {
          HWND child = GetDlgItem(window, kProgressBar);
          if (child != nullptr && IsWindowVisible(child)) bar = child;
        }
        return bar != nullptr;
      },
      5000);
  EXPECT_NE(nullptr, view) << "no overseas progress view";
  ASSERT_NE(nullptr, bar) << "no progress bar";
  RECT barRect = {};
  GetClientRect(bar, &barRect);
  EXPECT_EQ(495, barRect.right);
  ASSERT_TRUE(launcher.Wait(180000)) << "the launcher did not end";
  EXPECT_EQ(0u, launcher.ExitCode());

  EXPECT_EQ(mirror, e2e::IniValue(game / "configload.ini", "SERVERVER_FILENAME_URL"));
  EXPECT_EQ(mirror, e2e::IniValue(game / "configload.ini", "SERVERVER_FILENAME_URL2"));
  const std::string arguments = reltest::ReadFile((game / "voxapc.cmdline").string());
  // "account=VUVOZ&openstring=&apiid=400", encoded.
  EXPECT_NE(std::string::npos, arguments.find("&baseinfo=YWNjb3VudD1WVVZPWiZvcGVuc3RyaW5nPSZhcGlpZD00MDA*"))
      << arguments;
  const std::string overseasVersion = "/web/game/version.json";
  EXPECT_EQ(e2e::Occurrences(versionRequestsBefore, overseasVersion) + 1,
            e2e::Occurrences(FetchTls(TlsUrl("pebblet_version_file") + "/_requests"), overseasVersion));
}

// The screen's pixels of a rectangle (the launcher is another process: its
// windows are read back from the screen).
class ScreenShot {
 public:
  explicit ScreenShot(const RECT& area) : width_(area.right - area.left), height_(area.bottom - area.top) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    OwnedBitmap dib(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    WindowDc screen(nullptr);
    MemoryDc memory(CreateCompatibleDC(screen.get()));
    if (!dib || !memory) return;
    SelectedObject select(memory.get(), dib.get());
    BitBlt(memory.get(), 0, 0, width_, height_, screen.get(), area.left, area.top, SRCCOPY);
    GdiFlush();
    pixels_.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width_ * height_);
  }
  // Red, green, blue of a pixel; zeros outside.
  COLORREF At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || pixels_.empty()) return 0;
    const DWORD p = pixels_[static_cast<size_t>(y) * width_ + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }

 private:
  int width_;
  int height_;
  std::vector<DWORD> pixels_;
};

bool IsFill(COLORREF c) { return GetRValue(c) > 170 && GetBValue(c) < 110; }    // the amber fill
bool IsEmptyBar(COLORREF c) { return GetRValue(c) < 70 && GetGValue(c) < 70; }  // the dark empty bar

TEST_F(PebbletEndToEnd, TheProgressViewShowsTheEnginesFractionAndText) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletSplash", Splash::k32Bit));
  // An engine that stays at a quarter with a fixed text.
  fs::copy_file(fs::path(tessaria::test::HostPath(FIXED_ENGINE_PATH)), game / "start.tsa",
                fs::copy_options::overwrite_existing);
  SetEnvironmentVariableA("PEBBLET_FIXED_FRACTION", "0.25");

  PebbletProcess launcher;
  ASSERT_TRUE(launcher.Start(game));
  const HWND view = WaitForWindowOfSize(launcher.ProcessId(), kProgressViewWidth, kProgressViewHeight, 20000);
  ASSERT_NE(nullptr, view);
  const HWND layer = WaitForWindowWithChild(launcher.ProcessId(), kProgressBar, 5000);
  ASSERT_NE(nullptr, layer);
  HWND bar = GetDlgItem(layer, kProgressBar);
  // The progress view places its bar right after the window took its size.
  RECT area = {};
  tessaria::test::WaitUntil(
      [&] {
        GetWindowRect(bar, &area);
        return IsWindowVisible(bar) && area.right - area.left == 295;
      },
      5000);
  ASSERT_EQ(295, area.right - area.left);
  // The fill image (291 pixels) is drawn from x = 2 for a quarter of its
  // width: 72 pixels; the status text in its caption colour below the fill.
  // Polled until both are on screen (the bar may be drawn at its new place
  // before its text is set).
  const int fillEnd = 2 + static_cast<int>(0.25 * 291);
  const int row = 10;
  bool quarter = false;
  int caption = 0;
  for (int i = 0; i < 100 && !(quarter && caption > 40); ++i) {
    ScreenShot shot(area);
    quarter = IsFill(shot.At(fillEnd - 6, row)) && IsFill(shot.At(10, row)) && IsEmptyBar(shot.At(fillEnd + 8, row)) &&
              IsEmptyBar(shot.At(250, row));
    caption = 0;
    for (int y = 20; y < area.bottom - area.top; ++y) {
      for (int x = 0; x < area.right - area.left; ++x) {
        const COLORREF c = shot.At(x, y);
        caption += (GetRValue(c) > 200 && GetGValue(c) > 170 && GetBValue(c) > 110) ? 1 : 0;
      }
    }
    if (!(quarter && caption > 40)) Sleep(50);
  }
  EXPECT_TRUE(quarter) << "the bar does not show a quarter";
  EXPECT_GT(caption, 40) << "no status text on the bar";
  // The login window lies at the splash dialog's corner, and follows it when
  // it moves.
  RECT splashRect = {}, layerRect = {};
  GetWindowRect(view, &splashRect);
  GetWindowRect(layer, &layerRect);
  EXPECT_EQ(splashRect.left, layerRect.left);
  EXPECT_EQ(splashRect.top, layerRect.top);
  SetWindowPos(view, nullptr, splashRect.left + 37, splashRect.top + 23, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  tessaria::test::WaitUntil(
      [&] {
        GetWindowRect(layer, &layerRect);
        return layerRect.left == splashRect.left + 37 && layerRect.top == splashRect.top + 23;
      },
      5000);
  EXPECT_EQ(splashRect.left + 37, layerRect.left);
  EXPECT_EQ(splashRect.top + 23, layerRect.top);
  PostMessageW(view, WM_CLOSE, 0, 0);
  EXPECT_TRUE(launcher.Wait(20000));
}

// A top-level window of the game client's class, owned by the test.
class GameWindowStandIn {
 public:
  GameWindowStandIn() {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kGameClass;
    registered_ = RegisterClassW(&windowClass) != 0;
    window_ = CreateWindowExW(0, kGameClass, L"Tessaria", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  ~GameWindowStandIn() {
    if (window_ != nullptr) DestroyWindow(window_);
    if (registered_) UnregisterClassW(kGameClass, GetModuleHandleW(nullptr));
  }
  GameWindowStandIn(const GameWindowStandIn&) = delete;
  GameWindowStandIn& operator=(const GameWindowStandIn&) = delete;
  bool ok() const { return window_ != nullptr; }

 private:
  static constexpr wchar_t kGameClass[] = L"RenderWindow_ClassName";
  bool registered_ = false;
  HWND window_ = nullptr;
};

// The engine hid the launcher and the game runs, but has not opened its
// window (yet): the launcher stays hidden and keeps watching, and ends once
// a game window has come and gone. (A game that ends without a window ends
// the launcher too: TheHiddenLauncherEndsWithTheGameHoweverShortItsLife.)
TEST_F(PebbletEndToEnd, AGameThatNeverOpensItsWindowKeepsTheLauncherHiddenAndWatching) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletNoGameWindow", Splash::k32Bit));
  fs::copy_file(fs::path(tessaria::test::HostPath(FIXED_ENGINE_PATH)), game / "start.tsa",
                fs::copy_options::overwrite_existing);
  // The game's process, without a window, for longer than the case takes.
  SetEnvironmentVariableA("TESSARIA_VOXAPC_LIFETIME_MS", "60000");
  SetEnvironmentVariableA("TESSARIA_VOXAPC_WINDOW", "none");
  tessaria::test::ChildProcess gameProcess;
  const bool gameStarted =
      gameProcess.Start("\"" + (game / "voxapc.exe").string() + "\"", game.string(), (game / "voxapc.out").string());
  SetEnvironmentVariableA("TESSARIA_VOXAPC_WINDOW", nullptr);
  ASSERT_TRUE(gameStarted);
  SetEnvironmentVariableA("PEBBLET_FIXED_HIDE_AFTER_MS", "1000");
  PebbletProcess launcher;
  const bool started = launcher.Start(game);
  SetEnvironmentVariableA("PEBBLET_FIXED_HIDE_AFTER_MS", nullptr);
  ASSERT_TRUE(started);
  const HWND view = WaitForWindowOfSize(launcher.ProcessId(), kProgressViewWidth, kProgressViewHeight, 20000);
  ASSERT_NE(nullptr, view);
  const bool hidden = tessaria::test::WaitUntil([&] { return ProcessWindows(launcher.ProcessId()).empty(); }, 10000);
  ASSERT_TRUE(hidden) << "the launcher was not hidden";
  // The game runs: the check of the game files does nothing (the engine is
  // neither asked nor started again).
  PostMessageW(view, WM_SYSCOMMAND, kCheckGameFilesCommand, 0);
  EXPECT_FALSE(launcher.Wait(3000)) << "the launcher ended while the game ran without a window";
  EXPECT_TRUE(ProcessWindows(launcher.ProcessId()).empty()) << "the launcher showed itself again";
  EXPECT_EQ("", e2e::IniValue(game / "gameconfig.ini", "CHECK_GAME_FILES"));
  EXPECT_EQ(std::string::npos, reltest::ReadFile((game / "engine_calls.txt").string()).find("GameStop"));
  {
    GameWindowStandIn gameWindow;
    ASSERT_TRUE(gameWindow.ok());
    EXPECT_FALSE(launcher.Wait(1500)) << "the launcher ended while the game window was up";
  }
  ASSERT_TRUE(launcher.Wait(20000)) << "the launcher did not end after the game window went";
  EXPECT_EQ(0u, launcher.ExitCode());
}

TEST_F(PebbletEndToEnd, ASplashThatCannotBeShownEndsTheLauncherWithItsMessage) {
  struct Case {
    Splash splash;
    const wchar_t* message;
  } cases[] = {
      {Splash::kNone, L"启动界面图像装载失败，按确定将退出本程序。"},
      {Splash::k24Bit, L"启动界面图像文件不是有效的32位像素色彩位图，按确定将退出本程序。"},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    const fs::path game = fs::path(scratch.Path()) / "game";
    ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletSplash", c.splash));
    PebbletProcess launcher;
    ASSERT_TRUE(launcher.Start(game));
    const MessageBoxSeen box = WaitForMessageBox(launcher.ProcessId(), 20000);
    ASSERT_NE(nullptr, box.box) << "no message box";
    EXPECT_EQ(c.message, box.text);
    PressOk(box);
    ASSERT_TRUE(launcher.Wait(20000));
    EXPECT_EQ(1u, launcher.ExitCode());
    // Nothing was updated or started.
    EXPECT_FALSE(fs::exists(game / "voxapc.cmdline"));
  }
}

std::string BrowserRecord() {
  const std::string path = tessaria::test::HostPath(BROWSER_RECORD);
  return fs::exists(path) ? reltest::ReadFile(path) : std::string();
}

bool BrowserGot(const std::string& address) {
  return tessaria::test::WaitUntil([&] { return BrowserRecord().find(address) != std::string::npos; }, 15000);
}

// Pebblet.exe started in a game folder without "start.tsa": the splash, then
// the login window over it, which stays up.
void StartWithoutEngine(const fs::path& game, PebbletProcess& launcher, HWND* login) {
  ASSERT_TRUE(launcher.Start(game));
  EXPECT_NE(nullptr, WaitForWindowOfSize(launcher.ProcessId(), kSplashWidth, kSplashHeight, 20000)) << "no splash";
  *login = WaitForWindowWithChild(launcher.ProcessId(), kCloseButton, 20000);
  ASSERT_NE(nullptr, *login) << "no login window";
  EXPECT_FALSE(launcher.Wait(1500)) << "the launcher ended without its engine";
  EXPECT_TRUE(IsWindowVisible(*login));
}

TEST_F(PebbletEndToEnd, WithoutTheEngineTheLoginWindowStaysUntilItsCloseButtonIsPressed) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletNoEngine", Splash::k32Bit, false));
  // A home page that is a program as a file address: the shell would start it
  // (the game stand-in, which records its command line beside itself) if the
  // launcher handed it on.
  const std::string recorder = BROWSER_RECORDER;
  uitest::RecorderAsBrowser browser(std::wstring(recorder.begin(), recorder.end()));
  const std::string nonce = std::to_string(GetTickCount()) + "-" + std::to_string(GetCurrentProcessId());
  const fs::path probe = game / "probe" / "voxapc.exe";
  fs::create_directories(probe.parent_path());
  fs::copy_file(fs::path(tessaria::test::HostPath(GAME_STANDIN_PATH)), probe);
  e2e::SetIni(game / "configbase.ini", "PAGE_URL_HOME_DOMESTIC", "file:///" + probe.generic_string());
  PebbletProcess launcher;
  HWND login = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartWithoutEngine(game, launcher, &login));

  // The splash dialog's system menu command opens the About box.
  HWND splash = nullptr;
  for (HWND window : ProcessWindows(launcher.ProcessId())) {
    if (window != login && GetDlgItem(window, kCloseButton) == nullptr) splash = window;
  }
  ASSERT_NE(nullptr, splash);
  PostMessageW(splash, WM_SYSCOMMAND, kAboutCommand, 0);
  const MessageBoxSeen about = WaitForMessageBox(launcher.ProcessId(), 10000);
  ASSERT_NE(nullptr, about.box) << "no About box";
  wchar_t product[64] = {};
  GetDlgItemTextW(about.box, kAboutProduct, product, 64);
  EXPECT_EQ(std::wstring(L"泰萨利亚 Tessaria"), product);
  PressOk(about);
  tessaria::test::WaitUntil([&] { return !IsWindow(about.box); }, 5000);
  EXPECT_FALSE(IsWindow(about.box));
  // Without an engine the check of the game files has nothing to restart:
  // the sign-in page stays and nothing is asked for.
  PostMessageW(splash, WM_SYSCOMMAND, kCheckGameFilesCommand, 0);
  Sleep(500);
  EXPECT_TRUE(IsWindowVisible(login));
  EXPECT_EQ("", e2e::IniValue(game / "gameconfig.ini", "CHECK_GAME_FILES"));

  const std::string before = e2e::StatisticsRecords("", 0);
  // The home-page button records its click and its action report even
  // though its page (no web address here) is not opened.
  const std::string home = "\"comp_id\": \"HomePage\"";
  const std::string homeReport = "\"iactionid\": 56001";
  SendMessageW(GetDlgItem(login, kHomePageButton), BM_CLICK, 0, 0);
  const std::string afterHome = e2e::StatisticsRecords(home, e2e::Occurrences(before, home) + 1);
  EXPECT_LE(e2e::Occurrences(before, home) + 1, e2e::Occurrences(afterHome, home));
  EXPECT_LE(e2e::Occurrences(before, homeReport) + 1,
            e2e::Occurrences(e2e::StatisticsRecords(homeReport, e2e::Occurrences(before, homeReport) + 1), homeReport));
  // The file was never handed to the system: a web address for the
  // customer-service button, clicked after it, reaches the browser, and the
  // program never ran.
  const std::string service = "https://127.0.0.1:9/service/?n=" + nonce;
  e2e::SetIni(game / "configload.ini", "PAGE_URL_SERVICE_DOMESTIC", service);
  SendMessageW(GetDlgItem(login, kServiceButton), BM_CLICK, 0, 0);
  EXPECT_TRUE(BrowserGot(service));
  Sleep(1000);
  EXPECT_FALSE(fs::exists(probe.parent_path() / "voxapc.cmdline")) << "the home page's program was started";

  const std::string close = "\"comp_id\": \"Close\"";
  SendMessageW(GetDlgItem(login, kCloseButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(launcher.Wait(20000));
  EXPECT_EQ(0u, launcher.ExitCode());
  EXPECT_FALSE(fs::exists(game / "voxapc.cmdline"));
  // The click was recorded before the launcher ended.
  const std::string after = e2e::StatisticsRecords(close, e2e::Occurrences(before, close) + 1);
  EXPECT_EQ(e2e::Occurrences(before, close) + 1, e2e::Occurrences(after, close));
}

// An engine without ReGameStart could never be handed the account: the
// launcher treats it as no engine, so the sign-in page and the window's own
// buttons stay (a progress view would never move, with Close hidden).
TEST_F(PebbletEndToEnd, AnEngineWithoutReGameStartLeavesTheSignInPageUp) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletNoReGameStart", Splash::k32Bit, false));
  fs::copy_file(fs::path(tessaria::test::HostPath(NO_REGAMESTART_ENGINE_PATH)), game / "start.tsa");
  PebbletProcess launcher;
  HWND login = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartWithoutEngine(game, launcher, &login));
  EXPECT_EQ(nullptr, WaitForWindowOfSize(launcher.ProcessId(), kProgressViewWidth, kProgressViewHeight, 500))
      << "the progress view replaced the sign-in page";
  for (const int id : {kCloseButton, kAccountBox, kSignInButton}) {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(login, id))) << "control " << id << " is hidden";
  }
  SendMessageW(GetDlgItem(login, kCloseButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(launcher.Wait(20000));
  EXPECT_EQ(0u, launcher.ExitCode());
}

// Close while a host never answers: the request under way ends at once, and
// the launcher is gone within 2 s (it waited up to 15 s for the transfer and
// then destroyed the pool under its worker). When the host is the statistics
// service, Close's own record is under way at exit: it gets its second, then
// ends unsent, and the launcher is gone within 3 s (it waited 5 s for it).
TEST_F(PebbletEndToEnd, CloseEndsTheLauncherWithinSecondsWhileAHostNeverAnswers) {
  const std::vector<const char*> versionFile = {"VERSION_URL_DOMESTIC", "VERSION_URL_OVERSEAS"};
  const std::vector<const char*> statistics = {"EVENT_URL_DOMESTIC",   "EVENT_URL_TEST",     "EVENT_URL_OVERSEAS_A",
                                               "EVENT_URL_OVERSEAS_B", "STATS_URL_DOMESTIC", "STATS_URL_OVERSEAS"};
  struct Case {
    const char* what;
    SilentHost::Kind kind;
    const std::vector<const char*>& keys;
    DWORD boundMs;
  } cases[] = {{"version file: accepts, never answers", SilentHost::kAcceptsAndNeverAnswers, versionFile, 2000},
               {"version file: never accepts", SilentHost::kNeverAccepts, versionFile, 2000},
               {"statistics: accepts, never answers", SilentHost::kAcceptsAndNeverAnswers, statistics, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SilentHost host(c.kind);
    ASSERT_NE(0, host.port());
    ScratchFolder scratch;
    const fs::path game = fs::path(scratch.Path()) / "game";
    ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletSilentHost", Splash::k32Bit, false));
    for (const char* key : c.keys) {
      e2e::SetIni(game / "configbase.ini", key, "http://127.0.0.1:" + std::to_string(host.port()) + "/silent");
    }
    PebbletProcess launcher;
    HWND login = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithoutEngine(game, launcher, &login));
    const DWORD closed = GetTickCount();
    PostMessageW(GetDlgItem(login, kCloseButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(launcher.Wait(30000)) << "the launcher did not end";
    EXPECT_GT(c.boundMs, GetTickCount() - closed)
        << "the launcher outlived its Close by " << GetTickCount() - closed << " ms";
    EXPECT_EQ(0u, launcher.ExitCode());
    EXPECT_EQ(std::string::npos, reltest::ReadFile((game / "MicroRuzuduzuLog.txt").string()).find("still running"));
  }
}

// A player's mouse clicks (xdotool) on the home-page and customer-service
// buttons: each page, a web address in configload.ini, reaches the browser
// (a recorder set as Wine's browser), each click its event record and its
// action report. (A fresh launcher: a button's report is not sent while the
// previous one of the same button is still awaiting its answer.)
TEST_F(PebbletEndToEnd, MouseClicksOnThePageButtonsOpenTheirPagesAndAreRecorded) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, "PebbletPageClicks", Splash::k32Bit, false));
  const std::string recorder = BROWSER_RECORDER;
  uitest::RecorderAsBrowser browser(std::wstring(recorder.begin(), recorder.end()));
  // A nonce keeps earlier runs' addresses apart.
  const std::string nonce = std::to_string(GetTickCount()) + "-" + std::to_string(GetCurrentProcessId());
  struct PageButton {
    int id;
    const char* key;
    const char* element;
    const char* report;
  } buttons[] = {
      {kHomePageButton, "PAGE_URL_HOME_DOMESTIC", "HomePage", "\"iactionid\": 56001"},
      {kServiceButton, "PAGE_URL_SERVICE_DOMESTIC", "CustomerService", "\"iactionid\": 56002"},
  };
  const std::string pageBase = tessaria::test::ServerUrl("e2e_update_server");
  for (const PageButton& button : buttons) {
    e2e::SetIni(game / "configload.ini", button.key, pageBase + "/" + button.element + "/?n=" + nonce);
  }
  PebbletProcess launcher;
  HWND login = nullptr;
  ASSERT_NO_FATAL_FAILURE(StartWithoutEngine(game, launcher, &login));

  for (const PageButton& button : buttons) {
    SCOPED_TRACE(button.element);
    const std::string page = pageBase + "/" + button.element + "/?n=" + nonce;
    const std::string records = e2e::StatisticsRecords("", 0);
    const std::string element = std::string("\"comp_id\": \"") + button.element + "\"";
    ASSERT_TRUE(ClickWithTheMouse(GetDlgItem(login, button.id))) << "xdotool did not start";
    EXPECT_TRUE(BrowserGot(page)) << "the browser never got " << page << "; it got:\n" << BrowserRecord();
    EXPECT_LE(e2e::Occurrences(records, element) + 1,
              e2e::Occurrences(e2e::StatisticsRecords(element, e2e::Occurrences(records, element) + 1), element));
    EXPECT_LE(e2e::Occurrences(records, button.report) + 1,
              e2e::Occurrences(e2e::StatisticsRecords(button.report, e2e::Occurrences(records, button.report) + 1),
                               button.report));
  }
  SendMessageW(GetDlgItem(login, kCloseButton), BM_CLICK, 0, 0);
  ASSERT_TRUE(launcher.Wait(20000));
  EXPECT_EQ(0u, launcher.ExitCode());
}

}  // namespace
}  // namespace pebblet_test
