#include "app/pebblet_dlg.h"

#include <cstdlib>
#include <ctime>

#include "app/about_dlg.h"
#include "app/game_files_check.h"
#include "app/pebblet_resource.h"
#include "app/runtime_libraries.h"
#include "app/system_menu.h"
#include "dialogs/layered_window.h"
#include "framework/win_app.h"
#include "services/log/logger.h"
#include "services/net/net_pack_dispatcher.h"
#include "settings/launcher_settings.h"
#include "settings/profile_store.h"
#include "skin/image_cache.h"

namespace {

constexpr wchar_t kSplashDomestic[] = L"./pluginres/start1_ch.png";
constexpr wchar_t kSplashOverseas[] = L"./pluginres/start1_en.png";
// "启动界面图像装载失败，按确定将退出本程序。", for a table without the text.
constexpr char kSplashNotLoadedDefault[] =
    "\xe5\x90\xaf\xe5\x8a\xa8\xe7\x95\x8c\xe9\x9d\xa2\xe5\x9b\xbe\xe5\x83\x8f\xe8\xa3\x85\xe8\xbd\xbd"
    "\xe5\xa4\xb1\xe8\xb4\xa5\xef\xbc\x8c\xe6\x8c\x89\xe7\xa1\xae\xe5\xae\x9a\xe5\xb0\x86\xe9\x80\x80"
    "\xe5\x87\xba\xe6\x9c\xac\xe7\xa8\x8b\xe5\xba\x8f\xe3\x80\x82";
// "更新程序无法加载，请重新运行安装程序（游戏会保留）", for a table without the text:
// starting again cannot bring a missing engine back; the installer can.
constexpr char kEngineNotReloadedDefault[] =
    "\xe6\x9b\xb4\xe6\x96\xb0\xe7\xa8\x8b\xe5\xba\x8f\xe6\x97\xa0\xe6\xb3\x95\xe5\x8a\xa0\xe8\xbd\xbd\xef\xbc\x8c"
    "\xe8\xaf\xb7\xe9\x87\x8d\xe6\x96\xb0\xe8\xbf\x90\xe8\xa1\x8c\xe5\xae\x89\xe8\xa3\x85\xe7\xa8\x8b\xe5\xba\x8f"
    "\xef\xbc\x88\xe6\xb8\xb8\xe6\x88\x8f\xe4\xbc\x9a\xe4\xbf\x9d\xe7\x95\x99\xef\xbc\x89";
// "启动界面图像文件不是有效的32位像素色彩位图，按确定将退出本程序。", for a table
// without the text.
constexpr char kSplashNot32BitDefault[] =
    "\xe5\x90\xaf\xe5\x8a\xa8\xe7\x95\x8c\xe9\x9d\xa2\xe5\x9b\xbe\xe5\x83\x8f\xe6\x96\x87\xe4\xbb\xb6"
    "\xe4\xb8\x8d\xe6\x98\xaf\xe6\x9c\x89\xe6\x95\x88\xe7\x9a\x84"
    "32"
    "\xe4\xbd\x8d\xe5\x83\x8f\xe7\xb4\xa0\xe8\x89\xb2\xe5\xbd\xa9\xe4\xbd\x8d\xe5\x9b\xbe\xef\xbc\x8c"
    "\xe6\x8c\x89\xe7\xa1\xae\xe5\xae\x9a\xe5\xb0\x86\xe9\x80\x80\xe5\x87\xba\xe6\x9c\xac\xe7\xa8\x8b"
    "\xe5\xba\x8f\xe3\x80\x82";

}  // namespace

BEGIN_MESSAGE_MAP(CPebbletDlg, CDialog)
  ON_WM_TIMER()
  ON_WM_SHOWWINDOW()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
  ON_WM_SIZE()
  ON_WM_MOVE()
  ON_WM_ACTIVATE()
  ON_WM_NCHITTEST()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_HELP, OnHelpMessage)
  ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIconMessage)
END_MESSAGE_MAP()

CPebbletDlg::CPebbletDlg(CWnd* parent, const LauncherSettings& settings, const std::string& text1,
                         const std::string& text2, const std::string& text3)
    : CDialog(IDD_PEBBLET_DIALOG, parent),
      settings_(settings),
      text1_(text1),
      text2_(text2),
      openString_(text3),
      layer_(this) {
  icon_ = static_cast<HICON>(
      LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 32, 32, LR_SHARED));
  smallIcon_ = static_cast<HICON>(
      LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME), IMAGE_ICON, 16, 16, LR_SHARED));
}

CPebbletDlg::~CPebbletDlg() = default;

BOOL CPebbletDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  std::srand(static_cast<unsigned>(std::time(nullptr)));

  AddSystemMenuItems();
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
  CenterWindow();

  CImageCache* cache = CImageCache::Get();
  cache->SetFolder(L"pluginres\\");
  for (const wchar_t* name : {L"texiao.png", L"loadBK.png", L"progressBk.png", L"progress.png"}) {
    cache->GetBitmap(name);
  }
  if (!settings_.IsOverseas()) {
    cache->GetBitmap(L"progressBk1.png");
    cache->GetBitmap(L"progress1.png");
  }
  if (!ShowSplash()) return TRUE;

  // The login window, exactly over the splash.
  CRect screen;
  GetWindowRect(&screen);
  if (layer_.Create(this)) {
    layer_.SetWindowPos(nullptr, screen.left, screen.top, splash_.width(), splash_.height(),
                        SWP_NOZORDER | SWP_NOACTIVATE);
    layer_.ShowWindow(SW_SHOW);
  } else {
    LogLine("the login window could not be created", kLogError);
  }

  // An accepted sign-in hands its open text to the engine.
  layer_.SetOpenStringSink([this](const std::string& openText) { return SendOpenStringBinding(openText); });
  if (!BindEngine()) return FALSE;
  SendOpenString("");
  return TRUE;
}

bool CPebbletDlg::BindEngine() {
  if (!engine_.IsStopBound()) {
    if (!engine_.Load(PathBesideProgram(EngineBinding::kFileName), m_hWnd)) {
      LogLine("start.tsa could not be loaded or has no GameStart", kLogError);
      return false;
    }
  }
  engineTimer_ = SetTimer(kEngineTimer, kEngineTimerMs) != 0;
  for (const std::wstring& name : ProvideRuntimeLibraries(GameRuntimeLibraries())) {
    LogLine("runtime library copied beside the game: " + std::string(name.begin(), name.end()), kLogStandard);
  }
  return true;
}

OpenTextHandOff CPebbletDlg::SendOpenStringBinding(const std::string& openText) {
  // The sign-in page is in use when the engine could not be bound at start:
  // it is tried once more (support may have put "start.tsa" back), and the
  // open string then carries every open text so far, the empty one of the
  // start included.
  if (!engine_.IsLoaded() && !BindEngine()) return OpenTextHandOff::kNoEngine;
  return SendOpenString(openText) ? OpenTextHandOff::kSent : OpenTextHandOff::kRefused;
}

bool CPebbletDlg::ShowSplash() {
  const bool overseas = settings_.IsOverseas();
  if (!splash_.Load(overseas ? kSplashOverseas : kSplashDomestic)) {
    FailSplash(TableText(settings_, kTextSplashNotLoaded, kSplashNotLoadedDefault));
    return false;
  }
  if (splash_.fileBitsPerPixel() != 32) {
    FailSplash(TableText(settings_, kTextSplashNot32Bit, kSplashNot32BitDefault));
    return false;
  }
  splash_.Premultiply();
  SetWindowPos(nullptr, 0, 0, splash_.width(), splash_.height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindow();
  ApplyLayeredImage(m_hWnd, splash_.Handle());
  // Shown now, before the login window: a window shown later would be mapped
  // over it by Wine's X11 driver, whatever the windows' own order says.
  ShowWindow(SW_SHOW);
  return true;
}

void CPebbletDlg::FailSplash(const std::wstring& message) {
  LogLine("the splash image cannot be shown", kLogError);
  const CWinApp* app = AfxGetApp();
  ::MessageBoxW(m_hWnd, message.c_str(), app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : L"",
                MB_OK);
  ::PostQuitMessage(kSplashFailureExitCode);
}

void CPebbletDlg::AddSystemMenuItems() {
  wchar_t about[128] = {};
  LoadStringW(AfxGetInstanceHandle(), IDS_ABOUTBOX, about, 128);
  ::AddSystemMenuItems(m_hWnd, about, settings_);
}

// No question is asked when an update is under way: the engine stops safely
// at any point (a download cut short is fetched again, nothing half-written
// is taken for done), so starting it again loses nothing, and the check
// covers what the update was doing.
void CPebbletDlg::CheckGameFiles() {
  // The game runs (the engine hid the launcher when it started it): the
  // menu is out of reach then anyway.
  if (hidden_ != 0) return;
  // Without an engine (the sign-in page) there is nothing to restart.
  if (!engine_.IsLoaded()) return;
  if (!RequestGameFilesCheck(SystemProfileStore())) {
    LogLine("the check of the game files could not be asked for: gameconfig.ini cannot be written", kLogError);
    return;
  }
  LogLine("check of the game files asked for: the engine starts again", kLogStandard);
  // As at start-up and at shutdown: GameStop, the library freed, loaded
  // again and GameStart with this window and "".
  engine_.Unload();
  shownStep_ = -1.0f;
  shownText_.clear();
  if (!BindEngine()) {
    // As at start-up without an engine (BindEngine logged it); the key stays
    // set, so the next start checks the files. The progress view says so and
    // offers Close.
    progressActive_ = false;
    if (layer_.GetSafeHwnd() != nullptr) {
      layer_.ShowEngineLost(TableText(settings_, kTextEngineNotReloaded, kEngineNotReloadedDefault));
    }
    return;
  }
  // The same open string again (nothing is added to it): the engine starts
  // the game once the check has ended.
  SendOpenString("");
}

void CPebbletDlg::OnTimer(UINT_PTR) {
  GetNetPackDispatcher().DispatchPending();
  engine_.Handle(m_hWnd);
  EngineBinding::Progress progress;
  engine_.ReadProgress(&progress);
  if (hidden_ != 0) {
    // The engine started the game and hid the launcher: wait for the game's
    // window to come and go, or for the game to end without one.
    if (layer_.GetSafeHwnd() != nullptr) layer_.ShowWindow(SW_HIDE);
    if (gameWatch_.GameEnded()) {
      KillTimer(kEngineTimer);
      engineTimer_ = false;
      ::PostQuitMessage(0);
    }
    return;
  }
  if (progressActive_ && layer_.GetSafeHwnd() != nullptr &&
      (progress.step != shownStep_ || shownText_ != progress.text)) {
    shownStep_ = progress.step;
    shownText_ = progress.text;
    layer_.SetProgress(progress.step);
    layer_.SetProgressText(progress.text);
    layer_.Invalidate(FALSE);
  }
}

bool CPebbletDlg::SendOpenString(const std::string& text) {
  if (!engine_.IsLoaded()) return false;
  const std::string parameter = openString_.Append(text, settings_.ChannelName(), settings_.apiid());
  if (parameter.empty()) {
    LogLine("open text refused: the account text would be longer than the engine accepts", kLogError);
    return false;
  }
  // Once: the progress view centres the dialog on the login window, and
  // doing that again (the engine started again for a check of the game
  // files) would move the window down and to the right each time.
  if (layer_.GetSafeHwnd() != nullptr && !layer_.inProgressView()) layer_.ShowProgressView();
  if (!engine_.ReGameStart(parameter)) {
    LogLine("start.tsa has no ReGameStart: the open string was not sent", kLogError);
    return false;
  }
  progressActive_ = true;
  return true;
}

void CPebbletDlg::UnloadEngine() { engine_.Unload(); }

void CPebbletDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // The engine hides the launcher when it starts the game.
  if (show || hidden_ != 0) return;
  hidden_ = 1;
  if (engineTimer_) SetTimer(kEngineTimer, kGameWatchTimerMs);
}

void CPebbletDlg::OnClose() { PostMessage(WM_QUIT, 0, 0); }

LRESULT CPebbletDlg::OnSysCommandMessage(WPARAM command, LPARAM) {
  if ((command & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg about(this, settings_);
    about.DoModal();
    return 0;
  }
  if ((command & 0xFFF0) == IDM_CHECK_GAME_FILES) {
    CheckGameFiles();
    return 0;
  }
  return Default();
}

void CPebbletDlg::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  CRect client;
  GetClientRect(&client);
  if (client.IsRectEmpty()) return;
  for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::MoveWindow(child, 0, 0, client.Width(), client.Height(), TRUE);
    ::UpdateWindow(child);
  }
}

void CPebbletDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  if (layer_.GetSafeHwnd() == nullptr) return;
  CRect screen;
  GetWindowRect(&screen);
  layer_.SetWindowPos(nullptr, screen.left, screen.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPebbletDlg::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CDialog::OnActivate(state, other, minimized);
  // A click on a see-through part of the login window lands on the splash
  // under it; the login window stays the active one, and so on top (Wine
  // raises the window it activates).
  if (state != WA_INACTIVE && layer_.GetSafeHwnd() != nullptr && layer_.IsWindowVisible()) {
    ::SetActiveWindow(layer_.GetSafeHwnd());
  }
}

LRESULT CPebbletDlg::OnNcHitTest(CPoint) { return HTCAPTION; }
