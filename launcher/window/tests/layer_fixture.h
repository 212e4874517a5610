// The login window hosted as the launcher hosts it: over a splash-like
// parent window, with generated images under ./pluginres, a text table, and
// services that record what the window asks of them.
#pragma once
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "framework/framework.h"
#include "tests/support/scratch_folder.h"
#include "framework/tests/ui_test_support.h"
#include "window/launcher_layer.h"

namespace layertest {

// Colours of the generated images, for pixel probes.
const COLORREF kSplash = RGB(24, 40, 72);
const COLORREF kDecorLeft = RGB(0, 128, 128), kDecorRight = RGB(128, 128, 0);
const COLORREF kBox = RGB(240, 240, 240), kTick = RGB(40, 180, 40);
const COLORREF kSignIn = RGB(230, 170, 40), kRegister = RGB(90, 60, 160);
const COLORREF kHome = RGB(40, 90, 170), kService = RGB(170, 40, 90);

// What the window asked of the launcher.
struct Recorder {
  std::vector<std::pair<std::string, std::string>> events;  // event code, element
  std::vector<std::wstring> opened;
  std::vector<int> actionCodes;
  std::vector<std::string> actionVersions;
  std::vector<std::pair<bool, int>> versionAsks;
  std::vector<std::string> logLines;
  std::vector<std::pair<std::string, std::string>> startGame;  // event code, detail

  bool overseas = false;
  int dev = 0;
  int language = 0;
  std::string versionUrl;                                 // empty: no version request
  std::string reportUrl = "http://127.0.0.1:9/tessaria";  // nothing listens: replies fail at once
  std::string authUrl;                                    // the account service's sign-in address
  std::vector<std::wstring> accounts;
  std::map<WebPageRole, std::wstring> pages;
  std::string deviceId = "WIN-TEST";
  bool fixtureTexts = true;     // false: the test installs its own text table
  bool fixtureServices = true;  // false: the test installs the window's services itself

  bool Saw(const char* eventCode, const char* element) const;
  bool Logged(const std::string& part) const;
  // Points the window's services and texts at this recorder.
  void InstallServices();
  void InstallTexts();
  void Install();
};

// The parent: a splash-coloured popup that records the messages the login
// window posts to it and, like the splash dialog, keeps the login window at
// its own top-left corner.
class SplashStandIn : public CWnd {
 public:
  // A splash-coloured window, or the image at `image` when it loads.
  SplashStandIn(int x, int y, int cx, int cy, const std::wstring& image = std::wstring());
  ~SplashStandIn() override;
  int closes = 0;
  std::vector<WPARAM> sysCommands;
  CWnd* follower = nullptr;  // moved along, as the splash dialog moves its login window

 protected:
  void OnMove(int x, int y);
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  void OnClose() { ++closes; }
  LRESULT OnSysCommand(WPARAM code, LPARAM) {
    sysCommands.push_back(code);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

// Where the sign-in page's rows must be, by row (LoginLayoutRow) and mode,
// written out here rather than read from the window's own table, so that a
// wrong entry there fails.
CRect PinnedRect(int mode, int row);

// An accepted sign-in reply (message 5) of the account service: its
// "baseinfo": {"LastLoginTime": 1700000000, "isloginsafeverify": true},
// "authinfo": {"Uin": 123456789, "token": "tk1", "sign": "sg1"}, iv "a1b2".
extern const char kAcceptedSignInReply[];

// Every image the window loads, written under ./pluginres.
void WriteLayerArt();

// The launcher's own drawn folder (images, font, text table) copied under
// ./pluginres, over the written art.
void CopyLauncherPluginres();

class LayerTest : public ::testing::Test {
 protected:
  static constexpr int kX = 10, kY = 10, kW = 960, kH = 640;
  void SetUp() override;
  void TearDown() override;
  // Creates the window over the stand-in (after the recorder is set up).
  void Open();
  // Destroys the window and the stand-in (TearDown does too), so that one
  // test may open the window again.
  void Close();
  void Click(int id);
  // Lets the reply timer deliver what is queued.
  void PumpReplies();
  // Screen pixels of the window's area.
  COLORREF ScreenAt(int x, int y);
  COLORREF ScreenAtCentre(int mode, int row);
  CRect PlaceOf(int id);  // in the window's client coordinates
  void Shot(const wchar_t* name);

  uitest::ScreenLock lock_;
  tessaria::test::ScratchFolder folder_{tessaria::test::ScratchFolder::Current::Enter};
  Recorder recorder_;
  SplashStandIn* splash_ = nullptr;
  CLauncherLayer* layer_ = nullptr;
  std::wstring splashImage_;  // the parent's image; empty: one colour
};

}  // namespace layertest
