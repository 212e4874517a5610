// What the news page can reach: the real browser control opened on the news
// page stand-in, its navigations and new-window requests as the control
// reports them, and window.external answering only pages of the news page's
// origin. Our Wine prefix has no HTML engine, so the stand-in's pages never
// run their scripts here: the control's own navigations (Navigate) reach the
// browser's events for real, the events that only a running page raises are
// fired into the browser's sink as the control would fire them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "web/tests/browser_event_driver.h"
#include "framework/framework.h"
#include "framework/ole_control_site.h"
#include "web/tests/recording_logger.h"
#include "tests/support/test_paths.h"
#include "framework/tests/ui_test_support.h"
#include "web/custom_occ_manager.h"
#include "web/external_dispatch.h"
#include "web/news_browser.h"

namespace {

std::vector<std::wstring> gOpened;
void Record(const std::wstring& address) { gOpened.push_back(address); }

std::wstring StandIn(const std::wstring& path) {
  return L"http://127.0.0.1:" + std::to_wstring(tessaria::test::ServerPort("launcher_news_page")) + path;
}

// One of the browser's events as the control fires it: the arguments in
// signature order (the frame first), a by-reference Cancel where it has one.
class BrowserEvent {
 public:
  explicit BrowserEvent(DISPID id) : id_(id) {}
  ~BrowserEvent() {
    for (VARIANT& v : args_) ::VariantClear(&v);
  }
  BrowserEvent& Frame(IDispatch* frame) {
    VARIANT& v = Add();
    v.vt = VT_DISPATCH;
    v.pdispVal = frame;
    if (frame != nullptr) frame->AddRef();
    return *this;
  }
  BrowserEvent& Text(const std::wstring& text) {
    VARIANT& v = Add();
    v.vt = VT_BSTR;
    v.bstrVal = ::SysAllocString(text.c_str());
    return *this;
  }
  BrowserEvent& Number(std::uint32_t number) {
    VARIANT& v = Add();
    v.vt = VT_I4;
    v.lVal = static_cast<LONG>(number);
    return *this;
  }
  BrowserEvent& Nothing() {
    Add();
    return *this;
  }
  BrowserEvent& Cancel() {
    VARIANT& v = Add();
    v.vt = VT_BOOL | VT_BYREF;
    v.pboolVal = &cancel_;
    return *this;
  }
  // Fires it into `sink`; true when the sink cancelled it.
  bool FireInto(IDispatch* sink) {
    std::vector<VARIANT> reversed(args_.rbegin(), args_.rend());  // IDispatch order
    DISPPARAMS params = {reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    EXPECT_EQ(S_OK, sink->Invoke(id_, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
    return cancel_ == VARIANT_TRUE;
  }

 private:
  VARIANT& Add() {
    args_.emplace_back();
    ::VariantInit(&args_.back());
    return args_.back();
  }
  DISPID id_;
  std::vector<VARIANT> args_;
  VARIANT_BOOL cancel_ = VARIANT_FALSE;
};

class NewsPageReachTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ole_.ok());
    gOpened.clear();
    external_.SetOpenAddress(&Record);
    AfxEnableControlContainer(&manager_);
    ASSERT_TRUE(window_.CreateEx(0, nullptr, L"login window", WS_POPUP, CRect(0, 0, 960, 640), nullptr, 0));
    ASSERT_TRUE(main_.CreateEx(0, nullptr, L"launcher", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    external_.SetMainWindow(&main_);
    ASSERT_TRUE(news_.Open(&window_, NewsBrowserRect(), StandIn(L"/newspage/")));
    ASSERT_EQ(S_OK, news_.GetControlSite()->GetControlObject()->QueryInterface(IID_IDispatch, top_.out_void()));
    ASSERT_EQ(S_OK, external_.QueryInterface(IID_IDispatch, frame_.out_void()));  // any other object is a frame
  }
  void TearDown() override {
    top_.reset();
    frame_.reset();
    news_.DestroyWindow();
    if (main_.GetSafeHwnd() != nullptr) main_.DestroyWindow();
    window_.DestroyWindow();
    AfxEnableControlContainer(nullptr);
  }
  IDispatch* FrameOf(bool topPage) { return topPage ? top_.get() : frame_.get(); }
  // BeforeNavigate2 (frame, address, flags, target, post data, headers,
  // cancel): whether the browser's sink cancelled it.
  bool Cancels(const std::wstring& address, bool topPage) {
    return BrowserEvent(kDispidBeforeNavigate2)
        .Frame(FrameOf(topPage))
        .Text(address)
        .Nothing()
        .Nothing()
        .Nothing()
        .Nothing()
        .Cancel()
        .FireInto(news_.EventSink());
  }
  // NavigateComplete2 (frame, address).
  void Navigated(const std::wstring& address, bool topPage) {
    BrowserEvent(kDispidNavigateComplete2).Frame(FrameOf(topPage)).Text(address).FireInto(news_.EventSink());
  }
  // The page's script: window.external.<id>(argument).
  HRESULT PageCalls(DISPID id, const std::wstring& argument) {
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_BSTR;
    arg.bstrVal = ::SysAllocString(argument.c_str());
    DISPPARAMS params = {&arg, nullptr, 1, 0};
    const HRESULT result = external_.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    ::VariantClear(&arg);
    return result;
  }
  bool MainWindowClosed() {
    const HWND hwnd = main_.GetSafeHwnd();
    uitest::PumpFor(50);
    return hwnd == nullptr || !::IsWindow(hwnd);
  }

  OleApartment ole_;
  RecordingLogger log_;
  CImpIDispatch external_;
  CCustomOccManager manager_{&external_};
  CWnd window_;
  CWnd main_;
  CNewsBrowser news_;
  ComRef<IDispatch> top_, frame_;
};

TEST_F(NewsPageReachTest, TheControlGoesOnlyToWebAddresses) {
  // The control's own navigations ask the browser's sink first: a file and
  // a script address are refused, the news page went on (and failed only
  // for want of an HTML engine).
  ASSERT_TRUE(uitest::PumpUntil([&] { return log_.Has("could not be loaded"); }, 10000));
  EXPECT_FALSE(log_.Has("navigation refused"));
  for (const wchar_t* address : {L"file:///c:/windows/win.ini", L"javascript:window.external.fnClose(1)"}) {
    log_.lines.clear();
    EXPECT_EQ(S_OK, news_.Navigate(address));
    EXPECT_TRUE(uitest::PumpUntil([&] { return log_.Has("navigation refused"); }, 5000)) << address;
    EXPECT_FALSE(log_.Has("could not be loaded")) << address;
  }

  // What pages, links and scripts ask for, in the top page and in frames.
  struct Case {
    const wchar_t* address;
    bool topPage;
    bool cancelled;
  } cases[] = {
      {L"file:///c:/windows/win.ini", true, true},
      {L"file:///c:/windows/win.ini", false, true},
      {L"javascript:window.external.fnClose(1)", true, true},
      {L"javascript:window.external.fnClose(1)", false, true},
      {L"about:blank", false, true},
      {L"res://ieframe.dll/navcancl.htm", true, true},
      {L"\\\\127.0.0.1\\share\\page.htm", true, true},
      {L"https://127.0.0.2:9/elsewhere/", true, false},  // another origin may be shown, without window.external
      {L"http://127.0.0.1:9/newspage/article/2", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.cancelled, Cancels(c.address, c.topPage)) << c.address;
  EXPECT_FALSE(MainWindowClosed());
}

TEST_F(NewsPageReachTest, WindowExternalAnswersOnlyTheNewsPagesOrigin) {
  const std::wstring news = StandIn(L"/newspage/");
  const std::wstring other = L"http://127.0.0.2:" + std::to_wstring(tessaria::test::ServerPort("launcher_news_page"));

  // The news page itself: its links open in the player's browser.
  Navigated(news, true);
  EXPECT_EQ(S_OK, PageCalls(CImpIDispatch::kOpenUrl, StandIn(L"/newspage/article/1")));
  EXPECT_EQ(std::vector<std::wstring>{StandIn(L"/newspage/article/1")}, gOpened);

  // A page of another origin in the control, or a frame of one inside the
  // news page: neither opens nor closes anything.
  const struct {
    std::wstring address;
    bool topPage;
  } foreign[] = {
      {other + L"/newspage/", true},
      {L"https://127.0.0.1:" + std::to_wstring(tessaria::test::ServerPort("launcher_news_page")) + L"/newspage/", true},
      {other + L"/ad/", false},
  };
  for (const auto& page : foreign) {
    Navigated(news, true);
    gOpened.clear();
    log_.lines.clear();
    Navigated(page.address, page.topPage);
    EXPECT_EQ(E_ACCESSDENIED, PageCalls(CImpIDispatch::kOpenUrl, other + L"/x")) << page.address;
    EXPECT_EQ(E_ACCESSDENIED, PageCalls(CImpIDispatch::kClose, L"1")) << page.address;
    EXPECT_TRUE(gOpened.empty()) << page.address;
    EXPECT_FALSE(MainWindowClosed()) << page.address;
    EXPECT_TRUE(log_.Has("another origin is shown")) << page.address;
    EXPECT_TRUE(log_.Has("window.external refused")) << page.address;
  }

  // Back on the news page, fnClose ends the launcher.
  Navigated(news, true);
  EXPECT_EQ(S_OK, PageCalls(CImpIDispatch::kClose, L"1"));
  EXPECT_TRUE(MainWindowClosed());
}

// A page's request for a new window never opens one; a web address that the
// player's click on the news page asks for opens in the player's browser, a
// few at a time. A script of the page (no click), a frame of another origin,
// or a loop of requests opens nothing.
TEST_F(NewsPageReachTest, NewWindowsOpenOnlyWhatThePlayersClickOnTheNewsPageAsksFor) {
  const std::wstring news = StandIn(L"/newspage/");
  Navigated(news, true);
  Navigated(L"https://127.0.0.2:9/ad/", false);
  // NewWindow3 (new browser, cancel, flags, referring page, address).
  const auto asks = [this](const std::wstring& referrer, std::uint32_t flags, const std::wstring& address) {
    return BrowserEvent(kDispidNewWindow3)
        .Nothing()
        .Cancel()
        .Number(flags)
        .Text(referrer)
        .Text(address)
        .FireInto(news_.EventSink());
  };
  struct Case {
    std::wstring referrer;
    std::uint32_t flags;
    std::wstring address;
    bool opened;
  } cases[] = {
      {news, kNewWindowUserInitiated, StandIn(L"/newspage/article/3"), true},
      {news, kNewWindowUserInitiated, L"https://127.0.0.2:9/elsewhere/", true},
      {news, kNewWindowUserInitiated, L"file:///c:/windows/win.ini", false},
      {news, 0, L"https://127.0.0.2:9/popup/", false},  // the page's script, no click
      {L"https://127.0.0.2:9/ad/", kNewWindowUserInitiated, L"https://127.0.0.2:9/ad/landing", false},
  };
  for (const Case& c : cases) {
    gOpened.clear();
    EXPECT_TRUE(asks(c.referrer, c.flags, c.address)) << c.address;
    EXPECT_EQ(c.opened ? std::vector<std::wstring>{c.address} : std::vector<std::wstring>{}, gOpened) << c.address;
  }
  EXPECT_TRUE(log_.Has("new window refused (not an http or https address): file:"));
  EXPECT_TRUE(log_.Has("new window refused (not started by the player): https://127.0.0.2:9/popup/"));
  EXPECT_TRUE(log_.Has("new window refused (not asked by the news page): https://127.0.0.2:9/ad/landing"));

  // Clicks in a loop (the first three above count): one more, then nothing,
  // and the log does not grow without bound.
  gOpened.clear();
  log_.lines.clear();
  for (int i = 0; i < 100; ++i)
    asks(news, kNewWindowUserInitiated, StandIn(L"/newspage/article/") + std::to_wstring(i));
  EXPECT_GE(1u, gOpened.size());
  EXPECT_GT(30u, log_.lines.size());

  // NewWindow2 (new browser, cancel) names no address: only cancelled.
  gOpened.clear();
  EXPECT_TRUE(BrowserEvent(kDispidNewWindow2).Nothing().Cancel().FireInto(news_.EventSink()));
  EXPECT_TRUE(gOpened.empty());
}

// A jump within the news page (its "#..." part, which a frame of another
// origin may ask for) does not hand window.external back to that frame.
TEST_F(NewsPageReachTest, AJumpWithinThePageKeepsWindowExternalFromAForeignFrame) {
  const std::wstring news = StandIn(L"/newspage/");
  Navigated(news, true);
  Navigated(L"https://127.0.0.2:9/ad/", false);
  Navigated(news + L"#comments", true);
  EXPECT_EQ(E_ACCESSDENIED, PageCalls(CImpIDispatch::kClose, L"1"));
  EXPECT_FALSE(MainWindowClosed());
  Navigated(news, true);  // the page loaded anew, without the frame
  EXPECT_EQ(S_OK, PageCalls(CImpIDispatch::kClose, L"1"));
  EXPECT_TRUE(MainWindowClosed());
}

}  // namespace
