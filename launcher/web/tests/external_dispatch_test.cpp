// window.external of the hosted pages: the names it knows, what each function
// does when read or called, which addresses fnOpenurl lets through (and logs
// when it does not), fnClose ending a real main window, and which pages it
// answers at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/framework.h"
#include "web/tests/recording_logger.h"
#include "framework/tests/ui_test_support.h"
#include "web/external_dispatch.h"
#include "web/news_page_gate.h"

namespace {

// A script call's arguments in IDispatch order (the first written last).
class Args {
 public:
  explicit Args(std::vector<std::wstring> texts) {
    for (auto it = texts.rbegin(); it != texts.rend(); ++it) {
      VARIANT v;
      ::VariantInit(&v);
      v.vt = VT_BSTR;
      v.bstrVal = ::SysAllocString(it->c_str());
      values_.push_back(v);
    }
    params_.rgvarg = values_.empty() ? nullptr : values_.data();
    params_.cArgs = static_cast<UINT>(values_.size());
  }
  ~Args() {
    for (VARIANT& v : values_) ::VariantClear(&v);
  }
  DISPPARAMS* get() { return &params_; }

 private:
  std::vector<VARIANT> values_;
  DISPPARAMS params_ = {};
};

std::vector<std::wstring> gOpened;
void Record(const std::wstring& address) { gOpened.push_back(address); }

const wchar_t kNews[] = L"https://127.0.0.1:9/newspage/";

// The application gives the object its main window: fnClose ends it, even
// while it is hidden.
class MainWindow : public CWnd {};

class ExternalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gOpened.clear();
    external_.SetOpenAddress(&Record);
    gate_.Navigated(kNews, true);
    external_.SetNewsPage(&gate_);
  }
  HRESULT Call(DISPID id, std::vector<std::wstring> texts, WORD flags = DISPATCH_METHOD) {
    Args args(std::move(texts));
    VARIANT result;
    ::VariantInit(&result);
    return external_.Invoke(id, IID_NULL, 0, flags, args.get(), &result, nullptr, nullptr);
  }
  bool OpenMainWindow() {
    if (!main_.CreateEx(0, nullptr, L"main", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0)) return false;
    external_.SetMainWindow(&main_);
    return true;
  }
  // Whether the main window is gone once the messages posted to it ran.
  bool MainWindowClosed() {
    const HWND hwnd = main_.GetSafeHwnd();
    uitest::PumpFor(50);
    return hwnd == nullptr || !::IsWindow(hwnd);
  }
  void TearDown() override {
    if (main_.GetSafeHwnd() != nullptr) main_.DestroyWindow();
  }

  RecordingLogger log_;
  CNewsPageGate gate_{kNews};
  CImpIDispatch external_;
  MainWindow main_;
};

TEST_F(ExternalTest, NamesResolveInTheirTableAndUnknownOnesFailAlone) {
  const wchar_t* names[] = {L"fnOpenurl", L"fnNothing", L"fnClose", L"fnclose"};
  DISPID ids[4] = {};
  EXPECT_EQ(DISP_E_UNKNOWNNAME, external_.GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(names), 4, 0, ids));
  EXPECT_EQ(CImpIDispatch::kOpenUrl, ids[0]);
  EXPECT_EQ(DISPID_UNKNOWN, ids[1]);
  EXPECT_EQ(CImpIDispatch::kClose, ids[2]);
  EXPECT_EQ(DISPID_UNKNOWN, ids[3]);  // names compare exactly
  const wchar_t* known[] = {L"fnSuccess", L"fnEnterGame"};
  EXPECT_EQ(S_OK, external_.GetIDsOfNames(IID_NULL, const_cast<LPOLESTR*>(known), 2, 0, ids));
  EXPECT_EQ(CImpIDispatch::kSuccess, ids[0]);
  EXPECT_EQ(CImpIDispatch::kEnterGame, ids[1]);
}

TEST_F(ExternalTest, PropertyReadsAnswerTrueAndCloseNothing) {
  ASSERT_TRUE(OpenMainWindow());
  for (DISPID id : {CImpIDispatch::kClose, CImpIDispatch::kEnterGame}) {
    VARIANT result;
    ::VariantInit(&result);
    DISPPARAMS none = {};
    EXPECT_EQ(S_OK, external_.Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr));
    EXPECT_EQ(VT_BOOL, result.vt);
    EXPECT_EQ(VARIANT_TRUE, result.boolVal);
  }
  EXPECT_FALSE(MainWindowClosed());
}

TEST_F(ExternalTest, CallsWithoutArgumentsDoNothing) {
  ASSERT_TRUE(OpenMainWindow());
  for (DISPID id : {1, 2, 3, 4, 99}) EXPECT_EQ(S_FALSE, Call(id, {})) << id;
  EXPECT_TRUE(gOpened.empty());
  EXPECT_FALSE(MainWindowClosed());
}

TEST_F(ExternalTest, OnlyTheFirstArgumentOfOpenUrlIsTheAddress) {
  ASSERT_TRUE(OpenMainWindow());
  for (DISPID id : {DISPID{CImpIDispatch::kSuccess}, DISPID{CImpIDispatch::kEnterGame}, DISPID{77}})
    EXPECT_EQ(S_OK, Call(id, {L"https://127.0.0.1:9/x"})) << id;
  EXPECT_EQ(S_OK, Call(CImpIDispatch::kOpenUrl, {L"https://127.0.0.1:9/a", L"http://127.0.0.1:9/b"}));
  EXPECT_EQ((std::vector<std::wstring>{L"https://127.0.0.1:9/a"}), gOpened);
  EXPECT_FALSE(MainWindowClosed());
}

TEST_F(ExternalTest, OpenUrlLetsOnlyWebAddressesThrough) {
  const std::wstring longest = L"https://127.0.0.1/" + std::wstring(511 - 18, L'a');
  struct Case {
    std::wstring address;
    bool opens;
  } cases[] = {
      {L"https://127.0.0.1:9/news/?a=1&b=2", true},
      {L"HTTP://127.0.0.1:9/", true},
      {longest, true},
      {longest + L"a", false},                                        // 512 bytes with the zero: over the buffer
      {L"https://127.0.0.1/" + std::wstring(300, L'\x4e2d'), false},  // two bytes each in the local code page
      {L"file:///c:/windows/system32/calc.exe", false},
      {L"javascript:alert(1)", false},
      {L"c:\\windows\\notepad.exe", false},
      {L"\\\\server\\share\\x.exe", false},
      {L"http://127.0.0.1/\nx", false},
      {L"https://", false},
      {L"", false},
  };
  for (const Case& c : cases) {
    gOpened.clear();
    log_.lines.clear();
    EXPECT_EQ(S_OK, Call(CImpIDispatch::kOpenUrl, {c.address}));
    EXPECT_EQ(c.opens ? 1u : 0u, gOpened.size()) << c.address.size();
    EXPECT_EQ(!c.opens, log_.Has("fnOpenurl refused")) << c.address.size();
  }
}

TEST_F(ExternalTest, FnCloseEndsTheMainWindowOrOnlyLogsWithoutOne) {
  EXPECT_EQ(S_OK, Call(CImpIDispatch::kClose, {L"x"}));
  EXPECT_TRUE(log_.Has("fnClose: no main window"));

  ASSERT_TRUE(OpenMainWindow());  // hidden, as the launcher's is during the update
  const HWND hwnd = main_.GetSafeHwnd();
  EXPECT_EQ(S_OK, Call(CImpIDispatch::kClose, {L"1"}, DISPATCH_METHOD | DISPATCH_PROPERTYGET));
  EXPECT_TRUE(uitest::PumpUntil([hwnd] { return !::IsWindow(hwnd); }));
}

// Which page is shown decides whether the object answers at all: only pages
// of the news page's origin, and none with a frame of another origin in it.
TEST_F(ExternalTest, OnlyPagesOfTheNewsOriginAreAnswered) {
  struct Step {
    const wchar_t* address;
    bool topPage;
    bool answers;
  } steps[] = {
      {L"https://127.0.0.1:9/newspage/article/1", true, true},
      {L"https://127.0.0.1:9/other/", true, true},           // same origin, another path
      {L"HTTPS://127.0.0.1:9/newspage/", true, true},        // scheme and host in any case
      {L"https://127.0.0.1:9/newspage/video", false, true},  // a frame of the same origin
      {L"https://127.0.0.2:9/ad", false, false},             // a frame of another host
      {L"https://127.0.0.1:9/newspage/", true, true},        // a new top page drops the old frames
      {L"http://127.0.0.1:9/newspage/", true, false},        // plain http is another origin
      {L"https://127.0.0.1:10/newspage/", true, false},      // so is another port
      {L"https://127.0.0.1:9@127.0.0.3:9/newspage/", true, false},
      {L"file:///c:/newspage/", true, false},
      {L"https://127.0.0.1:9/newspage/", true, true},
  };
  ASSERT_TRUE(OpenMainWindow());
  for (const Step& step : steps) {
    gate_.Navigated(step.address, step.topPage);
    gOpened.clear();
    log_.lines.clear();
    EXPECT_EQ(step.answers ? S_OK : E_ACCESSDENIED, Call(CImpIDispatch::kOpenUrl, {L"https://127.0.0.1:9/a"}))
        << step.address;
    EXPECT_EQ(step.answers ? 1u : 0u, gOpened.size()) << step.address;
    EXPECT_EQ(!step.answers, log_.Has("window.external refused")) << step.address;
    if (!step.answers) {
      EXPECT_EQ(E_ACCESSDENIED, Call(CImpIDispatch::kClose, {L"1"})) << step.address;
      EXPECT_FALSE(MainWindowClosed()) << step.address;
    }
  }
  // Without a news browser vouching for the page, nothing answers.
  external_.WithdrawNewsPage(&gate_);
  EXPECT_EQ(E_ACCESSDENIED, Call(CImpIDispatch::kClose, {L"1"}));
  EXPECT_FALSE(MainWindowClosed());
}

TEST_F(ExternalTest, ReferencesOnlyCountAndOnlyIDispatchIsAnswered) {
  IDispatch* dispatch = nullptr;
  ASSERT_EQ(S_OK, external_.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)));
  EXPECT_EQ(1u, external_.references());
  void* other = &external_;
  EXPECT_EQ(E_NOINTERFACE, external_.QueryInterface(IID_IClassFactory, &other));
  EXPECT_EQ(nullptr, other);
  EXPECT_EQ(0u, dispatch->Release());  // and the object lives on
}

}  // namespace
