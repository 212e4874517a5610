// The news browser in its site. Wine has no HTML engine in our test prefix,
// so pages do not render here: these tests measure what can be measured, the
// control created, sited and placed at its rectangle, and the site's
// document-host interfaces called directly as the browser would call them.
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include <exdisp.h>
#include <mshtmhst.h>
#include "framework/framework.h"
#include "framework/ole_control_site.h"
#include "web/tests/browser_event_driver.h"
#include "web/tests/recording_logger.h"
#include "framework/tests/ui_test_support.h"
#include "web/custom_control_site.h"
#include "web/custom_occ_manager.h"
#include "web/external_dispatch.h"
#include "web/news_browser.h"
#include "web/web_browser2.h"

namespace {

// The login window's stand-in: magenta wherever nothing covers it, like the
// colour key of the real one.
class MagentaWindow : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_ERASEBKGND) return CWnd::WindowProc(message, wParam, lParam);
    CRect client;
    GetClientRect(&client);
    HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
    ::FillRect(reinterpret_cast<HDC>(wParam), &client, magenta);
    ::DeleteObject(magenta);
    return TRUE;
  }
};

class BrowserHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ole_.ok());
    AfxEnableControlContainer(&manager_);
    ASSERT_TRUE(
        window_.CreateEx(0, nullptr, L"login window", WS_POPUP | WS_VISIBLE, CRect(0, 0, 960, 640), nullptr, 0));
  }
  void TearDown() override {
    browser_.DestroyWindow();
    AfxEnableControlContainer(nullptr);
  }
  // The site as the browser sees it, asked for one of its interfaces.
  template <typename T>
  void SiteInterface(REFIID iid, ComRef<T>& out) {
    ASSERT_NE(nullptr, browser_.GetControlSite());
    ComRef<IOleClientSite> site;
    ASSERT_EQ(S_OK, browser_.GetControlSite()->GetControlObject()->GetClientSite(site.out()));
    ASSERT_EQ(S_OK, site->QueryInterface(iid, out.out_void()));
  }

  OleApartment ole_;
  RecordingLogger log_;
  CImpIDispatch external_;
  CCustomOccManager manager_{&external_};
  MagentaWindow window_;
  CWebBrowser2 browser_;
};

HRESULT FireBrowserEvent(CNewsBrowser& browser, DISPID event, IDispatch* frame) {
  return FireBrowserEvent(browser.EventSink(), event, frame);
}

// Whether the login window's colour key shows at the probes inside the
// browser's place (the art below shows through), and not just beside it.
struct Probe {
  int x, y;
};
constexpr Probe kInside[] = {{248, 152}, {438, 346}, {629, 540}};
constexpr Probe kOutside[] = {{100, 100}, {246, 300}, {631, 300}};

class NewsBrowserTest : public BrowserHostTest {
 protected:
  // The window stays up while the browser's navigation fails: no other
  // test program may cover it or be covered by it meanwhile.
  uitest::ScreenLock screen_;

  // Pixels of the window as shown: true where the probe sees the key.
  std::vector<bool> KeyAt(const Probe* probes, size_t count) {
    uitest::ScreenLock screen;
    ::SetForegroundWindow(window_.GetSafeHwnd());
    uitest::Repaint(window_.GetSafeHwnd());
    uitest::Capture shot(window_.GetSafeHwnd());
    std::vector<bool> key;
    for (size_t i = 0; i < count; ++i) key.push_back(uitest::Near(RGB(255, 0, 255), shot.At(probes[i].x, probes[i].y)));
    return key;
  }
  std::vector<bool> KeyInside() { return KeyAt(kInside, 3); }
  std::vector<bool> KeyOutside() { return KeyAt(kOutside, 3); }
  IDispatch* TopFrame() {
    if (!top_) news_.GetControlSite()->GetControlObject()->QueryInterface(IID_IDispatch, top_.out_void());
    return top_.get();
  }
  void TearDown() override {
    top_.reset();
    news_.DestroyWindow();
    BrowserHostTest::TearDown();
  }
  CNewsBrowser news_;
  ComRef<IDispatch> top_;
  const std::vector<bool> kAll{true, true, true}, kNone{false, false, false};
};

TEST_F(NewsBrowserTest, CreatedSitedAndPlacedAndHiddenWhileItsPageFails) {
  ASSERT_TRUE(news_.Open(&window_, NewsBrowserRect(), L"http://127.0.0.1:9/newspage/"));
  const HWND hwnd = news_.GetSafeHwnd();
  ASSERT_NE(nullptr, hwnd);
  EXPECT_EQ(window_.GetSafeHwnd(), ::GetParent(hwnd));
  EXPECT_EQ(hwnd, ::GetDlgItem(window_.GetSafeHwnd(), kNewsBrowserId));
  CRect place;
  ::GetWindowRect(hwnd, &place);
  window_.ScreenToClient(&place);
  EXPECT_EQ(CRect(247, 151, 630, 541), place);
  EXPECT_NE(nullptr, dynamic_cast<CCustomControlSite*>(news_.GetControlSite()));
  ComRef<IWebBrowser2> web;
  ASSERT_EQ(S_OK, news_.GetControlSite()->GetControlObject()->QueryInterface(IID_IWebBrowser2, web.out_void()));
  EXPECT_FALSE(log_.Has("could not be created"));
  EXPECT_FALSE(log_.Has("reports no page loads"));  // the sink is connected to the control

  // Nothing listens at the address: the browser reports the failure through
  // the sink, and its own error page that follows is not shown. The art
  // stays uncovered.
  EXPECT_TRUE(uitest::PumpUntil([this] { return log_.Has("could not be loaded"); }, 10000));
  EXPECT_EQ(S_OK, FireBrowserEvent(news_, kDispidDocumentComplete, TopFrame()));
  EXPECT_FALSE(news_.pageLoaded());
  EXPECT_FALSE(::IsWindowVisible(hwnd));
  EXPECT_EQ(kAll, KeyInside());
}

// Our Wine prefix has no HTML engine, so no page ever loads here: the tests
// open the browser without an address and fire its events as the control
// would.
TEST_F(NewsBrowserTest, ShownOnceItsTopPageHasLoadedUntilRetired) {
  ASSERT_TRUE(news_.Open(&window_, NewsBrowserRect(), L""));
  EXPECT_TRUE(log_.Has("no http(s) address"));
  const HWND hwnd = news_.GetSafeHwnd();
  EXPECT_FALSE(::IsWindowVisible(hwnd));
  EXPECT_EQ(kAll, KeyInside());

  // A frame inside the page finishing first changes nothing.
  ComRef<IDispatch> otherFrame;
  ASSERT_EQ(S_OK, external_.QueryInterface(IID_IDispatch, otherFrame.out_void()));
  EXPECT_EQ(S_OK, FireBrowserEvent(news_, kDispidDocumentComplete, otherFrame.get()));
  EXPECT_FALSE(::IsWindowVisible(hwnd));

  // The top page loaded: the browser shows, over its place only.
  EXPECT_EQ(S_OK, FireBrowserEvent(news_, kDispidDocumentComplete, TopFrame()));
  EXPECT_TRUE(news_.pageLoaded());
  EXPECT_TRUE(::IsWindowVisible(hwnd));
  EXPECT_EQ(kNone, KeyInside());
  EXPECT_EQ(kAll, KeyOutside());
  // For a look at the window (a screenshot from outside): keep it up.
  if (const char* hold = std::getenv("TESSARIA_WEB_HOLD_MS")) uitest::PumpFor(std::atoi(hold));

  news_.Retire();
  EXPECT_FALSE(::IsWindowVisible(hwnd));
  EXPECT_EQ(kAll, KeyInside());
}

TEST_F(NewsBrowserTest, RetiredOrFailedPagesStayHidden) {
  // Retired before its page loaded: the load shows nothing.
  ASSERT_TRUE(news_.Open(&window_, NewsBrowserRect(), L""));
  news_.Retire();
  EXPECT_EQ(S_OK, FireBrowserEvent(news_, kDispidDocumentComplete, TopFrame()));
  EXPECT_FALSE(::IsWindowVisible(news_.GetSafeHwnd()));

  // A failed navigation: the browser's own error page that follows stays hidden.
  top_.reset();
  news_.DestroyWindow();
  CNewsBrowser failing;
  ASSERT_TRUE(failing.Open(&window_, NewsBrowserRect(), L""));
  ComRef<IDispatch> top;
  ASSERT_EQ(S_OK, failing.GetControlSite()->GetControlObject()->QueryInterface(IID_IDispatch, top.out_void()));
  EXPECT_EQ(S_OK, FireBrowserEvent(failing, kDispidNavigateError, top.get()));
  EXPECT_EQ(S_OK, FireBrowserEvent(failing, kDispidDocumentComplete, top.get()));
  EXPECT_FALSE(failing.pageLoaded());
  EXPECT_FALSE(::IsWindowVisible(failing.GetSafeHwnd()));
  EXPECT_TRUE(log_.Has("could not be loaded"));
}

TEST_F(NewsBrowserTest, WithoutContainmentNoBrowserAndALogLine) {
  AfxEnableControlContainer(nullptr);
  EXPECT_FALSE(news_.Open(&window_, NewsBrowserRect(), L"http://127.0.0.1:9/newspage/"));
  EXPECT_TRUE(log_.Has("could not be created"));
}

TEST_F(BrowserHostTest, NavigationGoesThroughTheControl) {
  ASSERT_TRUE(browser_.Create(nullptr, WS_CHILD | WS_VISIBLE, NewsBrowserRect(), &window_, kNewsBrowserId));
  EXPECT_EQ(S_OK, browser_.Navigate(L"http://127.0.0.1:9/newspage/"));
  CWebBrowser2 notCreated;
  EXPECT_EQ(E_UNEXPECTED, notCreated.Navigate(L"http://127.0.0.1:9/"));
}

// The interfaces as the browser finds them: asked of the control's own
// client site by their published ids (written out here, not taken from the
// product), one identity with the site.
const IID kDocHostUiHandlerId = {0xBD3F23C0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};
const IID kDocHostShowUiId = {0xC4D244B0, 0xD43E, 0x11CF, {0x89, 0x3B, 0x00, 0xAA, 0x00, 0xBD, 0xCE, 0x1A}};

TEST_F(BrowserHostTest, TheBrowserFindsTheHostsHandlerWithThePagesExternal) {
  ASSERT_TRUE(browser_.Create(nullptr, WS_CHILD | WS_VISIBLE, NewsBrowserRect(), &window_, kNewsBrowserId));
  ComRef<IDocHostUIHandler> handler;
  SiteInterface(kDocHostUiHandlerId, handler);
  ASSERT_TRUE(handler);

  // One identity: the handler leads back to the client site.
  ComRef<IOleClientSite> back;
  EXPECT_EQ(S_OK, handler->QueryInterface(IID_IOleClientSite, back.out_void()));
  EXPECT_EQ(static_cast<IOleClientSite*>(browser_.GetControlSite()), back.get());

  // No 3-D border around the page.
  DOCHOSTUIINFO info = {};
  info.cbSize = sizeof(info);
  info.dwFlags = DOCHOSTUIFLAG_SCROLL_NO;
  EXPECT_EQ(S_OK, handler->GetHostInfo(&info));
  EXPECT_EQ(static_cast<DWORD>(DOCHOSTUIFLAG_NO3DBORDER), info.dwFlags);

  // window.external is the process's object, held for the page.
  IDispatch* external = nullptr;
  const ULONG before = external_.references();
  ASSERT_EQ(S_OK, handler->GetExternal(&external));
  EXPECT_EQ(static_cast<IDispatch*>(&external_), external);
  EXPECT_EQ(before + 1, external_.references());
  external->Release();
  EXPECT_EQ(before, external_.references());
}

TEST_F(BrowserHostTest, PageKeysThatAreSwallowed) {
  ASSERT_TRUE(browser_.Create(nullptr, WS_CHILD | WS_VISIBLE, NewsBrowserRect(), &window_, kNewsBrowserId));
  ComRef<IDocHostUIHandler> handler;
  SiteInterface(IID_IDocHostUIHandler, handler);
  ASSERT_TRUE(handler);
  struct Case {
    UINT message;
    WPARAM key;
    bool ctrl;
    bool swallowed;
  } cases[] = {
      {WM_KEYDOWN, VK_F5, false, true},                                     // refresh
      {WM_KEYDOWN, 'N', true, true},                                        // new window
      {WM_KEYDOWN, 'O', true, true},                                        // open
      {WM_KEYDOWN, 'P', true, true},                                        // print
      {WM_KEYDOWN, VK_BACK, false, true},                                   // back
      {WM_CHAR, VK_BACK, false, true},    {WM_KEYDOWN, 'N', false, false},  // typing in the page's fields
      {WM_KEYDOWN, 'A', true, false},                                       // select all
      {WM_KEYDOWN, VK_F6, false, false},  {WM_KEYUP, VK_F5, false, false}, {WM_KEYDOWN, VK_TAB, false, false},
  };
  for (const Case& c : cases) {
    BYTE keys[256] = {};
    if (c.ctrl) keys[VK_CONTROL] = 0x80;
    ::SetKeyboardState(keys);
    MSG msg = {browser_.GetSafeHwnd(), c.message, c.key, 0, 0, {0, 0}};
    EXPECT_EQ(c.swallowed ? S_OK : S_FALSE, handler->TranslateAccelerator(&msg, nullptr, 0))
        << c.message << " " << c.key << " ctrl " << c.ctrl;
  }
  BYTE none[256] = {};
  ::SetKeyboardState(none);
}

// The browser shows a page's alert itself unless the host's IDocHostShowUI
// answers for it: the site must be found under the interface's published id,
// and its answer shows nothing, not even a box of its own.
TEST_F(BrowserHostTest, PageMessageBoxesAndHelpAreAnsweredWithoutAWindow) {
  ASSERT_TRUE(browser_.Create(nullptr, WS_CHILD | WS_VISIBLE, NewsBrowserRect(), &window_, kNewsBrowserId));
  ComRef<IDocHostShowUI> showUi;
  SiteInterface(kDocHostShowUiId, showUi);
  ASSERT_TRUE(showUi);
  ComRef<IOleClientSite> back;
  EXPECT_EQ(S_OK, showUi->QueryInterface(IID_IOleClientSite, back.out_void()));
  EXPECT_EQ(static_cast<IOleClientSite*>(browser_.GetControlSite()), back.get());
  const int windows = uitest::ThreadWindowCount();
  LRESULT answer = 0;
  wchar_t text[] = L"alert from the page";
  wchar_t caption[] = L"Message";
  EXPECT_EQ(S_OK, showUi->ShowMessage(window_.GetSafeHwnd(), text, caption, MB_OK, nullptr, 0, &answer));
  EXPECT_EQ(S_OK, showUi->ShowHelp(window_.GetSafeHwnd(), nullptr, 0, 0, POINT{0, 0}, nullptr));
  uitest::PumpFor(100);
  EXPECT_EQ(windows, uitest::ThreadWindowCount());
}

TEST_F(BrowserHostTest, SiteLetsGoWithTheBrowser) {
  ASSERT_TRUE(browser_.Create(nullptr, WS_CHILD | WS_VISIBLE, NewsBrowserRect(), &window_, kNewsBrowserId));
  ComRef<IDocHostUIHandler> handler;
  SiteInterface(IID_IDocHostUIHandler, handler);
  const ULONG held = browser_.GetControlSite()->RefCount();
  handler.reset();
  EXPECT_EQ(held - 1, browser_.GetControlSite()->RefCount());
  EXPECT_TRUE(browser_.DestroyWindow());
  EXPECT_EQ(nullptr, ::GetDlgItem(window_.GetSafeHwnd(), kNewsBrowserId));
}

}  // namespace
