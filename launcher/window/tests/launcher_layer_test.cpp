// The login window over its parent: both sign-in modes in Chinese and
// English (pixels at the layout's rectangles, screenshots for review), the
// buttons' reports and pages, the version file and the notice line.
#include "dialogs/tests/dialog_test_support.h"
#include "window/tests/layer_fixture.h"
#include "framework/ole_control_site.h"
#include "handles/com_handles.h"
#include "services/net/net_pack_dispatcher.h"
#include "stats/action_report.h"
#include "web/custom_occ_manager.h"
#include "web/tests/browser_event_driver.h"
#include "web/external_dispatch.h"
#include "web/news_browser.h"
#include "window/launcher_layer_resource.h"
#include "window/login_layout.h"

namespace layertest {
namespace {

bool Visible(CLauncherLayer* layer, int id) { return ::IsWindowVisible(::GetDlgItem(layer->m_hWnd, id)) != FALSE; }

CRect RectOf(int mode, int row) { return PinnedRect(mode, row); }

class LauncherLayerTest : public LayerTest {};

TEST_F(LauncherLayerTest, PasswordModeIsTheFirstFaceWithItsRowsInPlace) {
  recorder_.accounts = {L"10001", L"10002"};
  Open();
  EXPECT_EQ(1, layer_->mode());
  ASSERT_FALSE(recorder_.events.empty());
  EXPECT_EQ(std::make_pair(std::string("view"), std::string("-")), recorder_.events.front());

  EXPECT_EQ(RectOf(1, kRowLast), PlaceOf(IDC_LAYER_PASSWORD));
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_PASSWORD));
  EXPECT_FALSE(Visible(layer_, IDC_LAYER_QUESTION));
  EXPECT_FALSE(Visible(layer_, IDC_LAYER_ANSWER));
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_TO_QUESTION));
  EXPECT_FALSE(Visible(layer_, IDC_LAYER_TO_PASSWORD));
  CRect toQuestion = RectOf(1, kRowModeSwitch);
  toQuestion.top += 2;
  toQuestion.bottom += 4;
  EXPECT_EQ(toQuestion, PlaceOf(IDC_LAYER_TO_QUESTION));
  EXPECT_EQ(RectOf(1, kRowSignIn), PlaceOf(IDC_LAYER_SIGNIN));
  EXPECT_EQ(RectOf(1, kRowRegister), PlaceOf(IDC_LAYER_REGISTER));
  EXPECT_EQ(RectOf(1, kRowFirstCheck), PlaceOf(IDC_LAYER_REMEMBER));
  EXPECT_EQ(RectOf(1, kRowSecondCheck), PlaceOf(IDC_LAYER_AGREE));
  EXPECT_EQ(RectOf(1, kRowFirstLabel), PlaceOf(IDC_LAYER_LABEL_MEMBER));
  EXPECT_EQ(RectOf(1, kRowAccount).TopLeft(), PlaceOf(IDC_LAYER_ACCOUNT).TopLeft());
  EXPECT_EQ(RectOf(1, kRowAccount).Width(), PlaceOf(IDC_LAYER_ACCOUNT).Width());
  EXPECT_EQ(CRect(910, 108, 946, 144), PlaceOf(IDC_LAYER_CLOSE));
  EXPECT_EQ(CRect(380, 118, 500, 148), PlaceOf(IDC_LAYER_HOMEPAGE));
  // The hint shows in the empty password box until it has the focus; then what is typed is masked.
  HWND password = ::GetDlgItem(layer_->m_hWnd, IDC_LAYER_PASSWORD);
  wchar_t hint[64] = {};
  ::GetWindowTextW(password, hint, 64);
  EXPECT_EQ(std::wstring(L"请输入密码"), hint);
  ::SetFocus(password);
  uitest::PumpFor(20);
  EXPECT_EQ(L'*', static_cast<wchar_t>(::SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0)));

  // The saved accounts, in order, the first selected.
  HWND account = ::GetDlgItem(layer_->m_hWnd, IDC_LAYER_ACCOUNT);
  ASSERT_EQ(2, ::SendMessageW(account, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, ::SendMessageW(account, CB_GETCURSEL, 0, 0));

  Shot(L"layer_password_zh");
  EXPECT_EQ(kDecorLeft, ScreenAtCentre(1, kRowAccountLeft));
  EXPECT_EQ(kDecorRight, ScreenAtCentre(1, kRowLastRight));
  EXPECT_TRUE(uitest::Near(kSignIn, ScreenAtCentre(1, kRowSignIn)));
  EXPECT_TRUE(uitest::Near(kRegister, ScreenAtCentre(1, kRowRegister)));
  EXPECT_TRUE(uitest::Near(kHome, ScreenAt(440, 133)));
  EXPECT_TRUE(uitest::Near(kBox, ScreenAt(668, 305)));  // remember: checked, the tick over the box
  EXPECT_TRUE(uitest::Near(kTick, ScreenAt(674, 311)));
  EXPECT_TRUE(uitest::Near(kBox, ScreenAt(674, 332)));  // agreement: unchecked
  EXPECT_EQ(kSplash, ScreenAt(100, 600));               // the colour key shows the parent
}

TEST_F(LauncherLayerTest, TheModeButtonsSwitchToTheQuestionModeAndBack) {
  Open();
  Click(IDC_LAYER_TO_QUESTION);
  EXPECT_EQ(0, layer_->mode());
  EXPECT_TRUE(recorder_.Saw("click", "TextPasswordLogin"));
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_QUESTION));
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_ANSWER));
  EXPECT_FALSE(Visible(layer_, IDC_LAYER_PASSWORD));
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_TO_PASSWORD));
  EXPECT_FALSE(Visible(layer_, IDC_LAYER_TO_QUESTION));
  EXPECT_EQ(RectOf(0, kRowLast), PlaceOf(IDC_LAYER_ANSWER));
  EXPECT_EQ(RectOf(0, kRowModeSwitch), PlaceOf(IDC_LAYER_TO_PASSWORD));
  EXPECT_EQ(RectOf(0, kRowSignIn), PlaceOf(IDC_LAYER_SIGNIN));
  EXPECT_EQ(RectOf(0, kRowRegister), PlaceOf(IDC_LAYER_REGISTER));
  EXPECT_EQ(RectOf(0, kRowSecondCheck), PlaceOf(IDC_LAYER_AGREE));
  EXPECT_EQ(RectOf(0, kRowQuestion).TopLeft(), PlaceOf(IDC_LAYER_QUESTION).TopLeft());
  HWND question = ::GetDlgItem(layer_->m_hWnd, IDC_LAYER_QUESTION);
  EXPECT_EQ(6, ::SendMessageW(question, CB_GETCOUNT, 0, 0));  // texts 10 to 15
  Shot(L"layer_question_zh");
  EXPECT_EQ(kDecorLeft, ScreenAtCentre(0, kRowQuestionLeft));
  EXPECT_EQ(kDecorRight, ScreenAtCentre(0, kRowQuestionRight));
  EXPECT_TRUE(uitest::Near(kSignIn, ScreenAtCentre(0, kRowSignIn)));

  Click(IDC_LAYER_TO_PASSWORD);
  EXPECT_EQ(1, layer_->mode());
  EXPECT_TRUE(recorder_.Saw("click", "DigitalPasswordLogin"));
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_PASSWORD));
  EXPECT_FALSE(Visible(layer_, IDC_LAYER_QUESTION));
}

std::wstring TextOfControl(CLauncherLayer* layer, int id) {
  wchar_t text[128] = {};
  ::GetWindowTextW(::GetDlgItem(layer->m_hWnd, id), text, 128);
  return text;
}

// The label images are Chinese: only Chinese readers get them; every other
// language reads the labels as texts of its own (English where the table has
// no column for it).
class AgreementLabelsTest : public LayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(AgreementLabelsTest, OnlyChineseReadersGetTheLabelImages) {
  const int language = GetParam();
  const bool images = language == 0 || language == 2;
  recorder_.language = language;
  Open();
  EXPECT_EQ(images, Visible(layer_, IDC_LAYER_LABEL_MEMBER));
  EXPECT_EQ(images, Visible(layer_, IDC_LAYER_LABEL_READ));
  EXPECT_EQ(!images, Visible(layer_, IDC_LAYER_REMEMBER_TEXT));
  EXPECT_EQ(!images, Visible(layer_, IDC_LAYER_AGREE_TEXT));
  if (!images) {
    EXPECT_EQ(L"Remember me", TextOfControl(layer_, IDC_LAYER_REMEMBER_TEXT));
    EXPECT_EQ(L"I have read and agree to", TextOfControl(layer_, IDC_LAYER_AGREE_TEXT));
    // The labels sit beside their boxes, the links after the agreement text.
    EXPECT_EQ(PlaceOf(IDC_LAYER_REMEMBER).right + 2, PlaceOf(IDC_LAYER_REMEMBER_TEXT).left);
    EXPECT_LT(PlaceOf(IDC_LAYER_AGREE_TEXT).right, PlaceOf(IDC_LAYER_POLICY_NORMAL).left + 1);
  }
  if (language == 1) {
    Shot(L"layer_password_en");
    Click(IDC_LAYER_TO_QUESTION);
    Shot(L"layer_question_en");
    EXPECT_EQ(kDecorLeft, ScreenAtCentre(0, kRowQuestionLeft));
  }
}

// Simplified and traditional Chinese; English, Spanish, Japanese, Vietnamese.
INSTANTIATE_TEST_SUITE_P(Languages, AgreementLabelsTest, ::testing::Values(0, 2, 1, 4, 8, 10));

TEST_F(LauncherLayerTest, VietnameseLabelsAreTextsAndTheModeButtonsShift) {
  recorder_.language = 10;
  Open();
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_AGREE_TEXT));
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_REMEMBER_TEXT));
  EXPECT_FALSE(Visible(layer_, IDC_LAYER_LABEL_READ));
  EXPECT_EQ(105 + 10, PlaceOf(IDC_LAYER_TO_QUESTION).Width());
  Click(IDC_LAYER_TO_QUESTION);
  EXPECT_EQ(793 - 15, PlaceOf(IDC_LAYER_TO_PASSWORD).left);
  // The links follow the label, which is as wide as its text.
  EXPECT_LT(PlaceOf(IDC_LAYER_AGREE_TEXT).right, PlaceOf(IDC_LAYER_POLICY_NORMAL).left + 1);
  Shot(L"layer_question_vi");
}

TEST_F(LauncherLayerTest, HomePageAndServiceReportAndOpenTheirPages) {
  recorder_.pages[WebPageRole::kHome] = L"http://127.0.0.1:9/";
  recorder_.pages[WebPageRole::kCustomerService] = L"https://127.0.0.1:9/service/";
  Open();
  // Without a pool the report's transfer runs at once; its reply waits for
  // the window's reply timer, so the report is out between two clicks.
  HWND home = ::GetDlgItem(layer_->m_hWnd, IDC_LAYER_HOMEPAGE);
  ::SendMessageW(home, BM_CLICK, 0, 0);
  EXPECT_TRUE(recorder_.Saw("click", "HomePage"));
  EXPECT_EQ(std::vector<int>{kActionHomePage}, recorder_.actionCodes);
  EXPECT_TRUE(layer_->HasRequest(kMessageReportHomePage));
  // A second click while the report is out opens the page again, but sends no report.
  ::SendMessageW(home, BM_CLICK, 0, 0);
  EXPECT_EQ(std::vector<int>{kActionHomePage}, recorder_.actionCodes);
  EXPECT_EQ((std::vector<std::wstring>{L"http://127.0.0.1:9/", L"http://127.0.0.1:9/"}), recorder_.opened);
  // Once its reply arrived, the next click reports again.
  EXPECT_TRUE(uitest::PumpUntil([&] { return !layer_->HasRequest(kMessageReportHomePage); }));
  Click(IDC_LAYER_HOMEPAGE);
  EXPECT_EQ((std::vector<int>{kActionHomePage, kActionHomePage}), recorder_.actionCodes);

  Click(IDC_LAYER_SERVICE);
  EXPECT_TRUE(recorder_.Saw("click", "CustomerService"));
  EXPECT_EQ(kActionCustomerService, recorder_.actionCodes.back());
  EXPECT_EQ(L"https://127.0.0.1:9/service/", recorder_.opened.back());
}

TEST_F(LauncherLayerTest, AgreementLinksOpenOnlyWebAddresses) {
  recorder_.pages[WebPageRole::kPrivacyPolicy] = L"http://127.0.0.1:9/privacy/";
  recorder_.pages[WebPageRole::kChildrenPrivacy] = L"file:///C:/windows/system32/calc.exe";
  recorder_.pages[WebPageRole::kLicence] = L"C:\\windows\\notepad.exe\r\nforged line" + std::wstring(5000, L'x');
  Open();
  Click(IDC_LAYER_POLICY_NORMAL);
  Click(IDC_LAYER_POLICY_CHILD);
  Click(IDC_LAYER_POLICY_SERVER);
  EXPECT_TRUE(recorder_.Saw("click", "UserAgreement"));
  EXPECT_TRUE(recorder_.Saw("click", "ChildrenAgreement"));
  EXPECT_TRUE(recorder_.Saw("click", "GameLicenseAgreement"));
  EXPECT_EQ(std::vector<std::wstring>{L"http://127.0.0.1:9/privacy/"}, recorder_.opened);
  // Each refusal is logged, one bounded line each.
  std::vector<std::string> refusals;
  for (const std::string& line : recorder_.logLines) {
    if (line.find("address refused") != std::string::npos) refusals.push_back(line);
  }
  ASSERT_EQ(2u, refusals.size());
  EXPECT_NE(std::string::npos, refusals[0].find("file:///C:/windows/system32/calc.exe")) << refusals[0];
  EXPECT_NE(std::string::npos, refusals[1].find("C:\\windows\\notepad.exe??forged line")) << refusals[1];
  EXPECT_NE(std::string::npos, refusals[1].find("(5035 characters)")) << refusals[1];
  EXPECT_GT(300u, refusals[1].size());
}

// A sign-in whose body is longer than the request layer posts is not sent,
// and so neither reported as a request nor as the action report 56006.
TEST_F(LauncherLayerTest, ASignInThatCannotBeSentReportsNothing) {
  recorder_.deviceId = std::string(1000, 'D');
  Open();
  Click(IDC_LAYER_AGREE);
  ::SetDlgItemTextW(layer_->m_hWnd, IDC_LAYER_ACCOUNT, L"10001");
  ::SetDlgItemTextW(layer_->m_hWnd, IDC_LAYER_PASSWORD, L"secret-pw");
  Click(IDC_LAYER_SIGNIN);
  wchar_t notice[64] = {};
  ::GetDlgItemTextW(layer_->m_hWnd, IDC_LAYER_NOTICE, notice, 64);
  EXPECT_STREQ(L"输入的内容过长", notice);
  EXPECT_TRUE(recorder_.Saw("click", "StartGame"));
  EXPECT_FALSE(recorder_.Saw("request", "StartGame"));
  EXPECT_TRUE(recorder_.actionCodes.empty());
  EXPECT_FALSE(layer_->HasRequest(kMessageSignInPassword));
}

TEST_F(LauncherLayerTest, OverseasEditionShowsItsAgreementButtonAndANoticeForTheChildrensPage) {
  recorder_.overseas = true;
  recorder_.language = 1;
  recorder_.pages[WebPageRole::kTerms] = L"https://127.0.0.1:9/en/terms/";
  Open();
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_POLICY_OVERSEAS));
  EXPECT_EQ(CRect(483, 607, 613, 630), PlaceOf(IDC_LAYER_POLICY_OVERSEAS));
  Click(IDC_LAYER_POLICY_OVERSEAS);
  EXPECT_EQ(std::vector<std::wstring>{L"https://127.0.0.1:9/en/terms/"}, recorder_.opened);

  std::wstring shown;
  dlgtest::TickWatcher watcher(
      [&] {
        HWND box = ::FindWindowW(L"#32770", L"Notice");  // the English player's box
        if (box == nullptr) return false;
        wchar_t text[128] = {};
        ::GetDlgItemTextW(box, 0xFFFF, text, 128);
        shown = text;
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
      },
      5000);
  ::SendMessageW(::GetDlgItem(layer_->m_hWnd, IDC_LAYER_POLICY_CHILD), BM_CLICK, 0, 0);
  EXPECT_TRUE(watcher.finished());
  EXPECT_EQ(L"Not open yet", shown);
  EXPECT_EQ(1u, recorder_.opened.size());
  Shot(L"layer_password_overseas_en");
}

TEST_F(LauncherLayerTest, CloseAndMinimizeReportAndTellTheParent) {
  Open();
  Click(IDC_LAYER_MINIMIZE);
  EXPECT_TRUE(recorder_.Saw("click", "Minimize"));
  EXPECT_TRUE(uitest::PumpUntil([&] { return !splash_->sysCommands.empty(); }));
  EXPECT_EQ(static_cast<WPARAM>(SC_MINIMIZE), splash_->sysCommands.front());
  Click(IDC_LAYER_CLOSE);
  EXPECT_TRUE(recorder_.Saw("click", "Close"));
  EXPECT_TRUE(uitest::PumpUntil([&] { return splash_->closes == 1; }));
}

TEST_F(LauncherLayerTest, CheckBoxesFollowTheirFlags) {
  Open();
  EXPECT_EQ(1, layer_->rememberAccount());
  EXPECT_EQ(0, layer_->agreementAccepted());
  Click(IDC_LAYER_REMEMBER);
  Click(IDC_LAYER_AGREE);
  EXPECT_EQ(0, layer_->rememberAccount());
  EXPECT_EQ(1, layer_->agreementAccepted());
  EXPECT_TRUE(uitest::Near(kTick, ScreenAt(674, 332)));  // the agreement box now shows its tick
}

TEST_F(LauncherLayerTest, TheVersionFileIsAskedForOnceAndItsMatchSendsReport56008) {
  recorder_.dev = 1;
  recorder_.versionUrl = "http://127.0.0.1:9/game/version-test.json";
  Open();
  EXPECT_EQ((std::vector<std::pair<bool, int>>{{false, 1}}), recorder_.versionAsks);
  // Nothing listens there: the failed reply leaves the version empty and asks nothing again.
  EXPECT_TRUE(uitest::PumpUntil([&] { return !layer_->HasRequest(kMessageVersionFile); }));
  EXPECT_EQ("", layer_->versionInit());
  EXPECT_TRUE(recorder_.actionCodes.empty());

  GetNetPackDispatcher().PostPack(
      {8, 0, R"({"newVersion":[{"channel_id":"110"},{"channel_id":"110","version_init":"1.2.0"}]})"});
  PumpReplies();
  EXPECT_EQ("1.2.0", layer_->versionInit());
  EXPECT_EQ(std::vector<int>{kActionVersionMatched}, recorder_.actionCodes);
  EXPECT_EQ("1.2.0", recorder_.actionVersions.back());
  EXPECT_EQ(1u, recorder_.versionAsks.size());
}

// The player's typed sign-in, ready to send.
void TypeSignIn(CLauncherLayer* layer) {
  ::SetDlgItemTextW(layer->m_hWnd, IDC_LAYER_ACCOUNT, L"10001");
  ::SetDlgItemTextW(layer->m_hWnd, IDC_LAYER_PASSWORD, L"secret-pw");
}

// A password goes only to an https address: anything else is logged and the
// player sees the network failure, with nothing sent, and so nothing reported
// either (neither the "request" event nor the action report 56006). (Nothing
// listens at port 9: the https request goes out and fails as a transfer.)
std::string AddressCaseName(const ::testing::TestParamInfo<std::pair<const char*, bool>>& info) {
  static const char* const kNames[] = {"PlainHttp", "PlainHttpInCapitals", "NoAddress", "Https"};
  return kNames[info.index];
}

class AccountServiceAddressTest : public LayerTest,
                                  public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(AccountServiceAddressTest, ThePasswordGoesOnlyOverHttps) {
  const char* url = GetParam().first;
  const bool sent = GetParam().second;
  recorder_.authUrl = url;
  Open();
  Click(IDC_LAYER_AGREE);
  TypeSignIn(layer_);
  Click(IDC_LAYER_SIGNIN);
  if (sent) {
    EXPECT_TRUE(uitest::PumpUntil([&] { return !recorder_.startGame.empty(); }, 10000));
    ASSERT_EQ(1u, recorder_.startGame.size());
    EXPECT_EQ("failed", recorder_.startGame[0].first);
    EXPECT_EQ(0u, recorder_.startGame[0].second.find("req err errcode"));  // the transfer failed
  } else {
    uitest::PumpFor(200);
    EXPECT_FALSE(layer_->HasRequest(kMessageSignInPassword));
    EXPECT_FALSE(layer_->signInPending());
    EXPECT_TRUE(recorder_.startGame.empty());
  }
  EXPECT_EQ(!sent, recorder_.Logged("account service address is not https, nothing sent"));
  EXPECT_EQ(sent, recorder_.Saw("request", "StartGame"));
  EXPECT_EQ(sent ? std::vector<int>{kActionSignIn} : std::vector<int>{}, recorder_.actionCodes);
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_NOTICE));
  EXPECT_EQ(L"网络异常，请稍后再试", TextOfControl(layer_, IDC_LAYER_NOTICE));
}

INSTANTIATE_TEST_SUITE_P(Addresses, AccountServiceAddressTest,
                         ::testing::Values(std::make_pair("http://127.0.0.1:9/login/auth_security", false),
                                           std::make_pair("HTTP://127.0.0.1:9/login/auth_security", false),
                                           std::make_pair("", false),
                                           std::make_pair("https://127.0.0.1:9/login/auth_security", true)),
                         AddressCaseName);

// LastLoginTime and isloginsafeverify of an accepted reply are kept
// (kAcceptedSignInReply).
TEST_F(LauncherLayerTest, AnAcceptedReplyKeepsItsBaseInfo) {
  Open();
  EXPECT_EQ(0, layer_->lastLoginTime());
  EXPECT_FALSE(layer_->loginSafeVerify());
  NetPack refused{5, 0, "{\"code\": 1001, \"msg\": \"wrong\"}"};
  layer_->OnNetPack(&refused);
  EXPECT_EQ(0, layer_->lastLoginTime());
  NetPack accepted{5, 0, kAcceptedSignInReply};
  layer_->OnNetPack(&accepted);
  EXPECT_EQ(1700000000, layer_->lastLoginTime());
  EXPECT_TRUE(layer_->loginSafeVerify());
}

TEST_F(LauncherLayerTest, TheNoticeLineShowsForASecond) {
  Open();
  layer_->ShowNotice(L"密码不能为空");
  EXPECT_TRUE(Visible(layer_, IDC_LAYER_NOTICE));
  wchar_t text[64] = {};
  ::GetDlgItemTextW(layer_->m_hWnd, IDC_LAYER_NOTICE, text, 64);
  EXPECT_EQ(std::wstring(L"密码不能为空"), text);
  EXPECT_TRUE(uitest::PumpUntil([&] { return !Visible(layer_, IDC_LAYER_NOTICE); }, 3000));
}

}  // namespace
}  // namespace layertest

namespace layertest {
namespace {

TEST_F(LauncherLayerTest, EnterAndEscapeDoNothing) {
  Open();
  HWND password = ::GetDlgItem(layer_->m_hWnd, IDC_LAYER_PASSWORD);
  ::SetFocus(password);
  for (WPARAM key : {static_cast<WPARAM>(VK_RETURN), static_cast<WPARAM>(VK_ESCAPE)}) {
    ::PostMessageW(password, WM_KEYDOWN, key, 1);
    ::PostMessageW(password, WM_KEYUP, key, 0xC0000001);
  }
  uitest::PumpFor(100);
  EXPECT_TRUE(::IsWindowVisible(layer_->m_hWnd));
  EXPECT_EQ(0, splash_->closes);
  EXPECT_EQ(1u, recorder_.events.size());  // only the view
}

// With control containment enabled, as the program enables it, the news page
// gets the system's web browser control at its place. It stays hidden until
// the browser reports its page loaded (our Wine prefix has no HTML engine:
// the page never loads, so the test fires the browser's load event itself),
// and the progress view hides it for good.
class NewsBrowserTest : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    ASSERT_TRUE(ole_.ok());
    AfxEnableControlContainer(&manager_);
  }
  void TearDown() override {
    LayerTest::TearDown();
    AfxEnableControlContainer(nullptr);
  }
  CNewsBrowser* Browser() {
    return dynamic_cast<CNewsBrowser*>(CWnd::FromHandlePermanent(::GetDlgItem(layer_->m_hWnd, kNewsBrowserId)));
  }
  // The browser's "top page loaded" event, as the control fires it.
  void FirePageLoaded() {
    ComRef<IDispatch> top;
    ASSERT_EQ(S_OK, Browser()->GetControlSite()->GetControlObject()->QueryInterface(IID_IDispatch, top.out_void()));
    EXPECT_EQ(S_OK, FireBrowserEvent(Browser()->EventSink(), kDispidDocumentComplete, top.get()));
  }
  OleApartment ole_;
  CImpIDispatch external_;
  CCustomOccManager manager_{&external_};
};

TEST_F(NewsBrowserTest, TheBrowserWaitsHiddenForItsPageAndTheProgressViewHidesIt) {
  // Nothing listens at the address (and there is no HTML engine here): the
  // page never loads, so the browser stays hidden and the art shows where
  // it stands, no white panel.
  recorder_.pages[WebPageRole::kNews] = L"http://127.0.0.1:9/newspage/";
  Open();
  ASSERT_NE(nullptr, Browser());
  EXPECT_EQ(IDC_LAYER_BROWSER, ::GetDlgCtrlID(Browser()->GetSafeHwnd()));
  EXPECT_EQ(NewsBrowserRect(), PlaceOf(kNewsBrowserId));
  EXPECT_NE(nullptr, Browser()->GetControlSite());
  uitest::PumpFor(500);
  EXPECT_FALSE(Browser()->pageLoaded());
  EXPECT_FALSE(Visible(layer_, kNewsBrowserId));
  const COLORREF white = RGB(255, 255, 255);
  const POINT probes[] = {{260, 170}, {438, 346}, {620, 530}};
  for (const POINT& p : probes) EXPECT_FALSE(uitest::Near(white, ScreenAt(p.x, p.y))) << p.x;
  Shot(L"layer_news_browser_waiting");
}

TEST_F(NewsBrowserTest, ALoadedPageShowsUntilTheProgressView) {
  // No address: nothing navigates, and the test fires the browser's load.
  recorder_.pages[WebPageRole::kNews] = L"";
  Open();
  ASSERT_NE(nullptr, Browser());
  EXPECT_FALSE(Visible(layer_, kNewsBrowserId));
  const POINT probes[] = {{260, 170}, {438, 346}, {620, 530}};
  COLORREF art[3];
  for (int i = 0; i < 3; ++i) art[i] = ScreenAt(probes[i].x, probes[i].y);

  FirePageLoaded();
  EXPECT_TRUE(Browser()->pageLoaded());
  EXPECT_TRUE(Visible(layer_, kNewsBrowserId));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(uitest::Near(art[i], ScreenAt(probes[i].x, probes[i].y))) << i;
  Shot(L"layer_news_browser_loaded");

  layer_->ShowProgressView();
  EXPECT_FALSE(Visible(layer_, kNewsBrowserId));
  EXPECT_TRUE(Browser()->retired());
}

}  // namespace
}  // namespace layertest
