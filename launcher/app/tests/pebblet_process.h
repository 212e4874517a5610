#pragma once
// The launcher run as a real process in a game folder, and what a player
// would see of it: its windows and its message boxes.
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace pebblet_test {

namespace fs = std::filesystem;

// The domestic splash of the game folder: the launcher's own, one without
// alpha, or none.
enum class Splash { k32Bit, k24Bit, kNone };

// Sizes of the launcher's own images: the splash and the progress view's
// background of the domestic edition.
constexpr int kSplashWidth = 960;
constexpr int kSplashHeight = 640;
constexpr int kProgressViewWidth = 760;
constexpr int kProgressViewHeight = 300;

// A game folder installed at the oldest version of the end-to-end release
// (see e2e::PrepareGame; with installed false, a fresh folder that asks for
// the server's base patch), with Pebblet.exe, start.tsa (unless withEngine
// is false) and the launcher's images under "pluginres"; the launcher's event
// records go to the statistics collector too.
void PrepareLauncherGame(const fs::path& game, const std::string& label, Splash splash, bool withEngine = true,
                         bool installed = true);

class PebbletProcess : public tessaria::test::ChildProcess {
 public:
  bool Start(const fs::path& game);

  // The game stand-in the engine starts: how long it lives, and whether it
  // shows its window.
  unsigned gameLifetimeMs = 1500;
  bool gameWindow = true;
};

// The services of the launcher's own (HTTPS, certificate of the test CA)
// pointed at by the game folder: the settings service, the version file and
// the collector of event records; the update-server list the settings service
// answers (base URLs joined by ","); HTTPS_CA_FILE; configload.ini removed,
// so that the mirrors come from the settings service.
void UseLauncherServices(const fs::path& game, const std::string& mirrors, const std::string& mirrorsApiid = "");

// The test CA's certificate (what HTTPS_CA_FILE names for the stand-ins).
std::string TestCaFile();
// HTTPS requests of the test to the stand-ins (trusting the test CA, or the
// CA of caFile): the body, or an empty text on failure.
std::string FetchTls(const std::string& url, const std::string& caFile = TestCaFile());
std::string PostTls(const std::string& url, const std::string& body);
std::string TlsUrl(const std::string& server);

// The visible top-level windows of a process.
std::vector<HWND> ProcessWindows(DWORD processId);
// The first visible top-level window of the process whose client area is
// width x height (polls up to timeoutMs); null when none appears.
HWND WaitForWindowOfSize(DWORD processId, int width, int height, int timeoutMs);
// The first visible top-level window of the process that holds a child of
// the id (polls up to timeoutMs).
HWND WaitForWindowWithChild(DWORD processId, int childId, int timeoutMs);

// A message box of the process: its text, and a press of its OK button.
struct MessageBoxSeen {
  HWND box = nullptr;
  std::wstring text;
};
MessageBoxSeen WaitForMessageBox(DWORD processId, int timeoutMs);

// A click of the mouse's left button at the centre of a control, as a player
// makes it: xdotool moves the X pointer there and clicks (Wine's screen is the
// X screen). Wine runs xdotool as a program of the host whose end cannot be
// waited for: callers poll for the click's effect. False when it could not
// be started.
bool ClickWithTheMouse(HWND control);
void PressOk(const MessageBoxSeen& box);

// A click into a control followed by keys typed (xdotool type; ASCII) or
// named keys pressed (xdotool key, e.g. "Down"), in one xdotool run so that
// the keys follow the click. Like the mouse click, callers poll for the
// effect.
bool ClickAndType(HWND control, const std::string& text);
// Moves the pointer to the screen's corner (waits until it is there), so that
// no later test finds a control under it lit up.
void ParkTheMouse();
bool ClickAndPressKeys(HWND control, const std::string& keys);
// Named keys pressed (xdotool key) into whatever has the keyboard, such as a
// menu that is open. Callers poll for the effect.
bool PressKeys(const std::string& keys);

// A screenshot of the whole screen into a file of the build host
// (ImageMagick's import, a host program); true once the file is there.
bool ShootScreen(const std::string& unixPath, int timeoutMs = 10000);

}  // namespace pebblet_test
