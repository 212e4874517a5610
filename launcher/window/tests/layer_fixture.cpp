#include "window/tests/layer_fixture.h"
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/layer_image.h"
#include "dialogs/layered_window.h"
#include "dialogs/ui_texts.h"
#include "services/net/net_pack_dispatcher.h"
#include "skin/image_cache.h"
#include "services/text/utf_conversion.h"
#include "skin/tests/skin_test_support.h"
#include "tests/support/test_paths.h"
#include "window/launcher_layer_resource.h"
#include "window/login_layout.h"

namespace layertest {

namespace {

// Keeps the COLORREF's red, green and blue channels and forces alpha to 255.
Gdiplus::Color Opaque(COLORREF c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }

// A w x h button face: a vertical gradient from `c` to a darker shade with a
// rounded frame.
void Face(const std::wstring& path, int w, int h, COLORREF c) {
  dlgtest::WritePng(path, w, h, [&](Gdiplus::Graphics& g) {
    Gdiplus::SolidBrush fill(Opaque(c));
    g.FillRectangle(&fill, 0, 0, w, h);
    // The frame halves each channel, so RGB(200, 50, 50) gets a (100, 25, 25) border, drawn to w -
    // 1 and h - 1 so it stays inside the bitmap.
    Gdiplus::Pen frame(Gdiplus::Color(255, GetRValue(c) / 2, GetGValue(c) / 2, GetBValue(c) / 2), 1);
    g.DrawRectangle(&frame, 0, 0, w - 1, h - 1);
  });
}

// Fills a w x h image with a vertical gradient from a blue tone at the top to a brown tone at row
// h.
void Background(const std::wstring& path, int w, int h) {
  dlgtest::WritePng(path, w, h, [&](Gdiplus::Graphics& g) {
    Gdiplus::LinearGradientBrush sky(Gdiplus::Point(0, 0), Gdiplus::Point(0, h), Gdiplus::Color(255, 30, 60, 110),
                                     Gdiplus::Color(255, 120, 70, 40));
    g.FillRectangle(&sky, 0, 0, w, h);
  });
}

// Language 0 picks the first string; every other value picks the second.
std::wstring Text(int language, const wchar_t* zh, const wchar_t* en) { return language == 0 ? zh : en; }

}  // namespace

// Canned reply whose code field is 0; the iv, authinfo and baseinfo values are passed through as
// they stand.
const char kAcceptedSignInReply[] =
    "{\"code\": 0, \"iv\": \"a1b2\", \"authinfo\": "
    "\"65BF8vcNWIYCZq9x1qh/1WNSnhV+gY0B5Bb5wf0ZCiLqkFPpN8pjTfDrWmhI/ywu/ssEglUrtA==An8WIi5HrSw/\", "
    "\"baseinfo\": "
    "\"5YMwuilUU1nN4z/k9mlWPxQHpkLqQaglVb+GcOMOgxpwyXFpTd5+OSxnvOB3xyLz9GAUGt703g==DDLDNrFeDJ/S\"}";

// Substring match over every recorded log line; with no lines recorded it returns false.
bool Recorder::Logged(const std::string& part) const {
  for (const std::string& line : logLines)
    if (line.find(part) != std::string::npos) return true;
  return false;
}

// Both the event code and the element must match exactly for some recorded event.
bool Recorder::Saw(const char* eventCode, const char* element) const {
  for (const auto& e : events)
    if (e.first == eventCode && e.second == element) return true;
  return false;
}

// The fixtureServices and fixtureTexts flags let a test skip either part and install its own
// instead.
void Recorder::Install() {
  if (fixtureServices) InstallServices();
  if (!fixtureTexts) return;
  InstallTexts();
}

// Each lambda captures this and reads the recorder's fields at call time, so a test can change
// overseas, dev or the URLs after Install. The recorder must outlive these services until TearDown
// replaces them with an empty set.
void Recorder::InstallServices() {
  LayerServices s;
  s.isOverseas = [this] { return overseas; };
  s.devValue = [this] { return dev; };
  s.apiid = [] { return std::string("110"); };
  // Records every (overseas, dev) pair asked for and returns the same versionUrl for all of them.
  s.versionFileUrl = [this](bool o, int d) {
    versionAsks.emplace_back(o, d);
    return versionUrl;
  };
  s.reportEndpoint = [this](bool) { return reportUrl; };
  s.actionReportBody = [this](int code, const std::string&, const std::string& version) {
    actionCodes.push_back(code);
    actionVersions.push_back(version);
    // The body carries only the action code, e.g. code 5 gives {"iactionid":5}; the middle
    // argument is ignored.
    return std::string("{\"iactionid\":") + std::to_string(code) + "}";
  };
  // A role with no entry in pages yields an empty string.
  s.pageUrl = [this](WebPageRole role, bool) {
    auto found = pages.find(role);
    return found != pages.end() ? found->second : std::wstring();
  };
  s.reportEvent = [this](const std::string& code, const std::string& element) { events.emplace_back(code, element); };
  s.savedAccounts = [this] { return accounts; };
  s.openAddress = [this](const std::wstring& address) { opened.push_back(address); };
  s.authServiceUrl = [this](int, bool) { return authUrl; };
  s.log = [this](const std::string& line, int) { logLines.push_back(line); };
  s.reportStartGame = [this](const std::string& code, std::int64_t, const std::string&, const std::string& detail) {
    startGame.emplace_back(code, detail);
  };
  s.deviceId = [this] { return deviceId; };
  SetLayerServices(s);
}

void Recorder::InstallTexts() {
  // The language is copied at install time, so changing language later needs another InstallTexts.
  const int lang = language;
  // Numbers not listed return the caller's fallback. The image entries ignore the language and
  // name pluginres files that WriteLayerArt draws.
  SetUiTextSource({[lang](int number, const std::wstring& fallback) -> std::wstring {
                     switch (number) {
                       case 1:
                         return Text(lang, L"请输入泰萨号", L"Tessaria ID");
                       case 2:
                         return Text(lang, L"请输入密码", L"Password");
                       case 3:
                         return L"pluginres/btn_question_mode.png";
                       case 4:
                         return Text(lang, L"记住账号", L"Remember me");
                       case 5:
                         return Text(lang, L"我已阅读并同意", L"I have read and agree to");
                       case 9:
                         return L"pluginres/btn_password_mode.png";
                       case 10:
                         return Text(lang, L"您的出生地是？", L"Where were you born?");
                       case 11:
                         return Text(lang, L"您母亲的名字是？", L"Your mother's name?");
                       case 16:
                         return Text(lang, L"密保问题", L"Question");
                       case 17:
                         return Text(lang, L"网络异常，请稍后再试", L"Network error, try again later");
                       case 18:
                         return Text(lang, L"正在登录…", L"Signing in...");
                       case 19:
                         return L"pluginres/btn_start_o.png";
                       case 20:
                         return L"pluginres/btn_register_n.png";
                       case 21:
                         return L"pluginres/btn_register_o.png";
                       case 22:
                         return L"pluginres/btn_home_o.png";
                       case 23:
                         return L"pluginres/btn_home_n.png";
                       case 24:
                         return L"pluginres/btn_home_d.png";
                       case 25:
                         return L"pluginres/btn_service_o.png";
                       case 26:
                         return L"pluginres/btn_service_n.png";
                       case 27:
                         return L"pluginres/btn_service_d.png";
                       case 36:
                         return Text(lang, L"提示", L"Notice");
                       case 66:
                         return Text(lang, L"用户协议页面还未开放", L"Not open yet");
                       case 33:
                         return L"pluginres/btn_start_d.png";
                       case 34:
                         return L"pluginres/btn_start_n.png";
                       default:
                         return fallback;
                     }
                   },
                   [lang] { return lang; }});
}

BEGIN_MESSAGE_MAP(SplashStandIn, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_CLOSE()
  ON_WM_MOVE()
  ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
END_MESSAGE_MAP()

SplashStandIn::SplashStandIn(int x, int y, int cx, int cy, const std::wstring& image) {
  // A popup tool window with no parent, placed at the given screen rectangle.
  CreateEx(WS_EX_TOOLWINDOW, nullptr, L"splash", WS_POPUP, CRect(x, y, x + cx, y + cy), nullptr, 0);
  // Like the splash dialog: a per-pixel-alpha layered window from the start.
  LayerImage splash;
  // When no image is given or it fails to load, a solid kSplash PNG is written to the current
  // directory and loaded instead. If that load also fails, the window gets no layered image.
  if (image.empty() || !LoadPremultiplied(splash, image.c_str())) {
    dlgtest::WriteSolidPng(L"splash.png", cx, cy, kSplash);
    LoadPremultiplied(splash, L"splash.png");
  }
  if (!splash.IsNull()) ApplyLayeredImage(m_hWnd, splash.Handle());
  ShowWindow(SW_SHOWNOACTIVATE);
}

// Destroys the window only if creation produced one.
SplashStandIn::~SplashStandIn() {
  if (m_hWnd != nullptr) DestroyWindow();
}

// Keeps the follower's top-left on the splash's top-left without changing its size, z-order or
// activation. It skips when no follower is set or it has no window; Close relies on that by
// clearing follower before deleting the layer.
void SplashStandIn::OnMove(int x, int y) {
  CWnd::OnMove(x, y);
  if (follower == nullptr || follower->GetSafeHwnd() == nullptr) return;
  CRect placed;
  GetWindowRect(&placed);
  follower->SetWindowPos(nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Fills the whole client area with kSplash.
void SplashStandIn::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, kSplash);
}

// Writes every placeholder file under the relative pluginres/ path: plain button faces, a tick,
// input decorations and two gradient backgrounds.
void WriteLayerArt() {
  // Button faces and plates: file, size, colour.
  struct FaceFile {
    const wchar_t* name;
    int w, h;
    COLORREF colour;
  } faces[] = {
      {L"quit_o.png", 36, 36, RGB(230, 80, 80)},
      {L"quit_n.png", 36, 36, RGB(200, 50, 50)},
      {L"quit_d.png", 36, 36, RGB(150, 30, 30)},
      {L"min_o.png", 36, 36, RGB(80, 80, 230)},
      {L"min_n.png", 36, 36, RGB(50, 50, 200)},
      {L"min_d.png", 36, 36, RGB(30, 30, 150)},
      {L"btn_home_o.png", 120, 30, RGB(70, 120, 200)},
      {L"btn_home_n.png", 120, 30, kHome},
      {L"btn_home_d.png", 120, 30, RGB(20, 60, 130)},
      {L"btn_service_o.png", 120, 30, RGB(200, 70, 120)},
      {L"btn_service_n.png", 120, 30, kService},
      {L"btn_service_d.png", 120, 30, RGB(130, 20, 60)},
      {L"board_check.png", 14, 14, kBox},
      {L"btn_start_o.png", 244, 82, RGB(250, 200, 80)},
      {L"btn_start_n.png", 244, 82, kSignIn},
      {L"btn_start_d.png", 244, 82, RGB(200, 140, 20)},
      {L"btn_register_o.png", 205, 24, RGB(120, 90, 190)},
      {L"btn_register_n.png", 205, 24, kRegister},
      {L"btn_question_mode.png", 105, 14, RGB(200, 200, 100)},
      {L"btn_password_mode.png", 105, 14, RGB(100, 200, 200)},
      {L"btn_policy_normal_ch.png", 36, 14, RGB(150, 150, 250)},
      {L"btn_policy_child_ch.png", 36, 14, RGB(150, 250, 150)},
      {L"btn_policy_server_ch.png", 36, 14, RGB(250, 150, 150)},
      {L"btn_member_acc_ch_h.png", 108, 14, RGB(220, 220, 220)},
      {L"btn_did_read_ch_h.png", 70, 14, RGB(210, 210, 210)},
      {L"policy_img.png", 130, 23, RGB(180, 180, 220)},
      {L"progressBk1.png", 300, 43, RGB(50, 40, 30)},
      {L"progress1.png", 290, 39, RGB(240, 150, 30)},
      {L"progressBk.png", 500, 43, RGB(30, 40, 50)},
      {L"progress.png", 490, 39, RGB(30, 150, 240)},
  };
  const std::wstring p = L"pluginres/";
  // Each entry becomes a filled, framed face of its own size and colour.
  for (const FaceFile& f : faces) Face(p + f.name, f.w, f.h, f.colour);
  // The tick is a 6 x 6 square at (4, 4), centred in a 14 x 14 transparent-edged image.
  dlgtest::WritePng(p + L"icon_tick_1.png", 14, 14, [](Gdiplus::Graphics& g) {
    Gdiplus::SolidBrush tick(Opaque(kTick));
    g.FillRectangle(&tick, 4, 4, 6, 6);
  });
  dlgtest::WriteSolidPng(p + L"img_input_decorate_1.png", 64, 39, kDecorRight);
  dlgtest::WriteSolidPng(p + L"img_input_decorate_2.png", 64, 39, kDecorLeft);
  Background(p + L"start3.png", 760, 300);
  Background(p + L"start2.png", 900, 320);
}

// Copies the real pluginres files and their font subfolder from the host tree. Each UTF-16 unit is
// copied straight into a wchar_t, which holds UTF-16 on Windows.
void CopyLauncherPluginres() {
  const std::u16string host = Utf8ToUtf16(tessaria::test::HostPath(PLUGINRES_DIR));
  const std::wstring from(host.begin(), host.end());
  dlgtest::CopyFolderFiles(from, L"pluginres");
  dlgtest::CopyFolderFiles(from + L"\\font", L"pluginres\\font");
}

// GDI+ must be running before WriteLayerArt calls WritePng.
void LayerTest::SetUp() {
  skintest::EnsureGdiplus();
  WriteLayerArt();
  std::string folder = folder_.Path();
  // The case folder is widened char by char, and the cache folder ends in a backslash.
  CImageCache::Get()->SetFolder((std::wstring(folder.begin(), folder.end()) + L"\\pluginres\\").c_str());
}

void LayerTest::Close() {
  // Clearing follower first stops a splash move during teardown from reaching the layer being
  // deleted. The layer was built from splash_, so it is deleted before the splash.
  if (splash_ != nullptr) splash_->follower = nullptr;
  delete layer_;  // destroys its window
  layer_ = nullptr;
  delete splash_;
  splash_ = nullptr;
}

void LayerTest::TearDown() {
  Close();
  // Queued net replies run here, after the windows are gone but before the services and texts are
  // cleared.
  GetNetPackDispatcher().DispatchPending();
  SetLayerServices({});
  SetUiTextSource({});
  // The window's images went with it; the progress bar's stay in the cache
  // until it lets go of them, and with them the files of the case's folder.
  CImageCache::Shutdown();
}

void LayerTest::Open() {
  // A pointer left over the window by an earlier test would show a hover image.
  ::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
  // Installing before the windows exist means the layer's construction already sees the fixture
  // services and texts.
  recorder_.Install();
  splash_ = new SplashStandIn(kX, kY, kW, kH, splashImage_);
  layer_ = new CLauncherLayer(splash_);
  ASSERT_TRUE(layer_->Create(splash_));
  // Lays the layer exactly over the splash rectangle.
  layer_->SetWindowPos(nullptr, kX, kY, kW, kH, SWP_NOZORDER | SWP_NOACTIVATE);
  // Linked only after positioning, so only later splash moves drag the layer.
  splash_->follower = layer_;
  layer_->ShowWindow(SW_SHOW);
  uitest::Repaint(layer_->m_hWnd);
}

// BM_CLICK is sent synchronously to the child with that id; the short pump then handles any
// messages the click posted.
void LayerTest::Click(int id) {
  ::SendMessageW(::GetDlgItem(layer_->m_hWnd, id), BM_CLICK, 0, 0);
  uitest::PumpFor(20);
}

// A longer pump than Click's, giving queued replies time to arrive and be handled.
void LayerTest::PumpReplies() { uitest::PumpFor(150); }

// x and y are measured from the layer's top-left at (kX, kY). The window is repainted first so the
// screen shows its current state, then one pixel is read.
COLORREF LayerTest::ScreenAt(int x, int y) {
  uitest::Repaint(layer_->m_hWnd);
  RECT one = {kX + x, kY + y, kX + x + 1, kY + y + 1};
  return dlgtest::ScreenPixels(one).At(0, 0);
}

// Mode 0, row 0 gives the rectangle (674, 175)-(861, 206), whose centre (767, 190) is sampled.
COLORREF LayerTest::ScreenAtCentre(int mode, int row) {
  const CPoint centre = PinnedRect(mode, row).CenterPoint();
  return ScreenAt(centre.x, centre.y);
}

// Rows absent in the password mode are all zero, giving an empty rectangle at the origin. Every
// mode other than 0 reads the password column. The row must be below kLoginLayoutRows, since it is
// not range-checked.
CRect PinnedRect(int mode, int row) {
  // x, y, width, height in the question mode (0), then in the password mode (1).
  static const int kRows[kLoginLayoutRows][2][4] = {
      {{674, 175, 187, 31}, {674, 175, 187, 31}},  // account box
      {{635, 171, 64, 39}, {635, 171, 64, 39}},    // its left decoration
      {{836, 171, 64, 39}, {836, 171, 64, 39}},    // its right decoration
      {{674, 222, 187, 31}, {0, 0, 0, 0}},         // question box
      {{635, 218, 64, 39}, {0, 0, 0, 0}},         {{836, 218, 64, 39}, {0, 0, 0, 0}},
      {{674, 269, 187, 31}, {674, 222, 187, 31}},  // answer or password
      {{635, 265, 64, 39}, {635, 218, 64, 39}},   {{836, 265, 64, 39}, {836, 218, 64, 39}},
      {{793, 309, 105, 14}, {793, 262, 105, 14}},  // mode switch
      {{667, 340, 14, 14}, {667, 304, 14, 14}},    // first check box
      {{683, 340, 108, 14}, {683, 306, 108, 14}},  // its label
      {{667, 361, 14, 14}, {667, 325, 14, 14}},    // second check box
      {{684, 361, 105, 14}, {684, 327, 105, 14}},  // its label
      {{763, 361, 114, 14}, {763, 327, 114, 14}},  // agreement links
      {{647, 425, 244, 82}, {647, 409, 244, 82}},  // sign-in button
      {{776, 335, 205, 24}, {776, 301, 205, 24}},  // register button
  };
  // Mode 1, row 6 reads {674, 222, 187, 31}, returning CRect(674, 222, 861, 253).
  const int* r = kRows[row][mode == 0 ? 0 : 1];
  return CRect(r[0], r[1], r[0] + r[2], r[1] + r[3]);
}

// Converts the child's screen rectangle to the layer's client coordinates.
CRect LayerTest::PlaceOf(int id) {
  CRect r;
  ::GetWindowRect(::GetDlgItem(layer_->m_hWnd, id), &r);
  layer_->ScreenToClient(&r);
  return r;
}

// Captures the whole kW x kH window area on screen after a repaint and saves it under name.
void LayerTest::Shot(const wchar_t* name) {
  uitest::Repaint(layer_->m_hWnd);
  RECT area = {kX, kY, kX + kW, kY + kH};
  dlgtest::ScreenPixels(area).SaveForReview(name);
}

}  // namespace layertest
