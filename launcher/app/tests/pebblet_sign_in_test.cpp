// The sign-in page of the real launcher (a game folder without "start.tsa",
// where it stays on screen) against the account service stand-in over HTTPS:
// a player's mouse clicks and keys (xdotool), the envelope the stand-in
// checks, the notices, the saved account, the statistics and the open string
// the engine receives.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "codecs/base64.h"
#include "services/text/utf_conversion.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "app/tests/pebblet_process.h"
#include "tools/release-builder/tests/release_fixture.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"
#include "framework/tests/ui_test_support.h"
#include "tests/support/wait_until.h"
#include "window/launcher_layer_resource.h"

namespace pebblet_test {
namespace {

using tessaria::test::ScratchFolder;

constexpr int kCloseButton = IDC_LAYER_CLOSE;
constexpr int kAccountBox = IDC_LAYER_ACCOUNT;
constexpr int kPasswordBox = IDC_LAYER_PASSWORD;
constexpr int kAgreeBox = IDC_LAYER_AGREE;
constexpr int kQuestionBox = IDC_LAYER_QUESTION;
constexpr int kSignIn = IDC_LAYER_SIGNIN;
constexpr int kRegister = IDC_LAYER_REGISTER;
constexpr int kAnswerBox = IDC_LAYER_ANSWER;
constexpr int kToQuestion = IDC_LAYER_TO_QUESTION;
constexpr int kNotice = IDC_LAYER_NOTICE;
constexpr int kNoticeBoxConfirm = 1073;

// The account the stand-in knows (see CMakeLists.txt): password, and the
// answer to the first question (9018).
constexpr char kAccount[] = "10001";
constexpr char kPassword[] = "secret-pw";
constexpr char kAnswer[] = "blue sky";

// Texts of the table in its Chinese and English columns (the launcher shows
// the column of the system's language).
struct Text {
  const wchar_t* chinese;
  const wchar_t* english;
  bool Is(const std::wstring& shown) const { return shown == chinese || shown == english; }
};
const Text kAccountFormat = {L"泰萨号格式不正确", L"Invalid Tessaria ID"};
const Text kPasswordEmpty = {L"密码不能为空", L"Please enter your password"};
const Text kAgreement = {L"你还未同意用户协议", L"Please accept the user agreement first"};
const Text kAnswerEmpty = {L"答案不能为空", L"Please enter the answer"};
const Text kGenericFailure = {L"网络异常，请稍后再试", L"Network error, please try again later"};
const Text kPending = {L"正在登录，请稍候……", L"Signing in, please wait..."};
const Text kTooLong = {L"输入的内容过长", L"The text entered is too long"};
const Text kEngineMissing = {L"登录成功，但无法启动游戏", L"Signed in, but the game cannot be started"};

std::string Service(const char* server = "pebblet_account_service") { return TlsUrl(server); }

void PrepareSignInGame(const fs::path& game, const std::string& label, const std::string& authBase) {
  ASSERT_NO_FATAL_FAILURE(PrepareLauncherGame(game, label, Splash::k32Bit, false));
  e2e::SetIni(game / "configbase.ini", "AUTH_URL_DOMESTIC", authBase);
  e2e::SetIni(game / "configbase.ini", "HTTPS_CA_FILE", TestCaFile());
  PostTls(Service() + "/_reset", "");
}

void Start(const fs::path& game, PebbletProcess& launcher, HWND* login) {
  ASSERT_TRUE(launcher.Start(game));
  *login = WaitForWindowWithChild(launcher.ProcessId(), kCloseButton, 20000);
  ASSERT_NE(nullptr, *login) << "no login window";
  ASSERT_NE(nullptr, GetDlgItem(*login, kSignIn));
}

void CloseLauncher(PebbletProcess& launcher) {
  for (HWND window : ProcessWindows(launcher.ProcessId())) PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(launcher.Wait(20000));
}

// A control's text (asked of its window procedure: the system keeps no
// caption for another process's edit boxes).
std::wstring TextOf(HWND window) {
  wchar_t text[512] = {};
  SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return text;
}

int TextLength(HWND window) { return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)); }

// Waits for the notice line to show a text that passes the check.
bool WaitForNotice(HWND login, const std::function<bool(const std::wstring&)>& check, std::wstring* last,
                   int timeoutMs = 15000) {
  return tessaria::test::WaitUntil(
      [&] {
        *last = TextOf(GetDlgItem(login, kNotice));
        return check(*last);
      },
      timeoutMs);
}

void ExpectNotice(HWND login, const Text& text) {
  std::wstring shown;
  EXPECT_TRUE(WaitForNotice(
      login, [&](const std::wstring& t) { return text.Is(t); }, &shown))
      << "shown instead: " << WideToUtf8(shown);
}

// Types into a box as a player does: a click into it, then the keys; waits
// until the box holds as many characters as were typed. A click right after
// the window appeared can be lost on the way through the X server: the
// player clicks again.
void TypeInto(HWND login, int id, const std::string& text) {
  HWND box = GetDlgItem(login, id);
  for (int attempt = 0; attempt < 3; ++attempt) {
    SetWindowTextW(box, L"");
    ASSERT_TRUE(ClickAndType(box, text)) << "xdotool did not start";
    if (tessaria::test::WaitUntil([&] { return TextLength(box) == static_cast<int>(text.size()); }, 6000)) return;
  }
  FAIL() << "the keys did not reach box " << id;
}

void Tick(HWND login, int checkBox) { SendMessageW(GetDlgItem(login, checkBox), BM_CLICK, 0, 0); }

// The stand-in's request log, once it holds count sign-in requests.
std::string AccountRequests(int count, const char* server = "pebblet_account_service") {
  std::string log;
  tessaria::test::WaitUntil(
      [&] {
        log = FetchTls(Service(server) + "/_requests");
        return e2e::Occurrences(log, "\"/login/auth_security\"") >= count;
      },
      60000);
  return log;
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The account text of a "baseinfo=" parameter ("*" fills like "=").
std::string DecodeBaseInfo(std::string parameter) {
  const std::string prefix = "baseinfo=";
  if (parameter.compare(0, prefix.size(), prefix) != 0) return std::string();
  std::string encoded = parameter.substr(prefix.size());
  for (char& c : encoded) c = c == '*' ? '=' : c;
  return Base64Decode(encoded);
}

std::string ShotPath(const std::string& name) { return std::string(SIGN_IN_SHOTS_DIR) + "/" + name + ".png"; }

// The cases hold the screen, and leave the pointer in its corner.
class PebbletSignIn : public ::testing::Test {
 protected:
  void TearDown() override { ParkTheMouse(); }

 private:
  uitest::ScreenLock screen_;
};

// Every rule's text, a refusal with the service's own message, a second click
// while the request is under way, then an accepted password sign-in: the
// account is saved, "success" is recorded, and the engine (put back into the
// folder meanwhile, bound once the sign-in is accepted) receives the open
// text in its ReGameStart parameter.
TEST_F(PebbletSignIn, PasswordSignInTypedByThePlayerReachesTheEngine) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareSignInGame(game, "PebbletSignIn", Service()));
  PebbletProcess launcher;
  HWND login = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(game, launcher, &login));

  struct Rule {
    const char* what;
    const wchar_t* account;
    std::wstring password;
    const Text& text;
  } rules[] = {
      {"empty account", L"", L"pw", kAccountFormat},
      {"a letter", L"10a01", L"pw", kAccountFormat},
      {"no password", L"10001", L"", kPasswordEmpty},
      {"agreement", L"10001", L"pw", kAgreement},
  };
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.what);
    SetDlgItemTextW(login, kNotice, L"");
    SetDlgItemTextW(login, kAccountBox, rule.account);
    SetDlgItemTextW(login, kPasswordBox, rule.password.c_str());
    SendMessageW(GetDlgItem(login, kSignIn), BM_CLICK, 0, 0);
    ExpectNotice(login, rule.text);
  }
  ASSERT_NO_FATAL_FAILURE(Tick(login, kAgreeBox));
  SetDlgItemTextW(login, kNotice, L"");
  SetDlgItemTextW(login, kPasswordBox, std::wstring(129, L'p').c_str());
  SendMessageW(GetDlgItem(login, kSignIn), BM_CLICK, 0, 0);
  ExpectNotice(login, kTooLong);
  EXPECT_EQ(0, e2e::Occurrences(FetchTls(Service() + "/_requests"), "auth_security")) << "a refused input was sent";

  // A wrong password: the service's message.
  ASSERT_NO_FATAL_FAILURE(TypeInto(login, kAccountBox, kAccount));
  ASSERT_NO_FATAL_FAILURE(TypeInto(login, kPasswordBox, "wrong-pw"));
  EXPECT_EQ(L"10001", TextOf(GetDlgItem(login, kAccountBox)));
  EXPECT_EQ(8, TextLength(GetDlgItem(login, kPasswordBox)));
  SetDlgItemTextW(login, kNotice, L"");
  ASSERT_TRUE(ClickWithTheMouse(GetDlgItem(login, kSignIn)));
  ExpectNotice(login, {L"账号或密码错误", L"账号或密码错误"});
  std::string log = AccountRequests(1);
  EXPECT_NE(std::string::npos, log.find("\"valid\": true")) << log;
  EXPECT_NE(std::string::npos, log.find("\"code\": 1001")) << log;
  EXPECT_NE(std::string::npos, log.find("\"passwd_auth\"")) << log;

  // The right one, answered slowly: a second click meanwhile sends nothing.
  fs::copy_file(fs::path(tessaria::test::HostPath(FIXED_ENGINE_PATH)), game / "start.tsa");
  PostTls(Service() + "/_hold", "2500");
  ASSERT_NO_FATAL_FAILURE(TypeInto(login, kPasswordBox, kPassword));
  const std::string records = e2e::StatisticsRecords("", 0);
  SendMessageW(GetDlgItem(login, kSignIn), BM_CLICK, 0, 0);
  SetDlgItemTextW(login, kNotice, L"");
  SendMessageW(GetDlgItem(login, kSignIn), BM_CLICK, 0, 0);
  ExpectNotice(login, kPending);

  const fs::path record = game / "regamestart.txt";
  tessaria::test::WaitUntil([&] { return !ReadText(record).empty(); }, 20000);
  const std::string parameter = ReadText(record).substr(0, ReadText(record).find('\n'));
  const std::string accountText = DecodeBaseInfo(parameter);
  // The open texts so far (the empty one of the start, then the service's),
  // encoded once more inside the account text.
  const std::size_t open = accountText.find("&openstring=");
  const std::size_t openEnd = accountText.find("&apiid=110");
  ASSERT_TRUE(open != std::string::npos && openEnd != std::string::npos) << parameter << " = " << accountText;
  std::string openTexts = accountText.substr(open + 12, openEnd - open - 12);
  for (char& c : openTexts) c = c == '*' ? '=' : c;
  const std::string decoded = Base64Decode(openTexts);
  EXPECT_EQ(0u, decoded.rfind("Uin=10001&token=", 0)) << decoded;
  EXPECT_NE(std::string::npos, decoded.find("&sign=")) << decoded;
  log = AccountRequests(2);
  EXPECT_EQ(2, e2e::Occurrences(log, "\"/login/auth_security\"")) << log;
  EXPECT_EQ(2, e2e::Occurrences(log, "\"valid\": true")) << log;

  char saved[32] = {};
  GetPrivateProfileStringA("USERNAME", "0", "", saved, sizeof(saved), (game / "configload.ini").string().c_str());
  EXPECT_STREQ(kAccount, saved);
  const std::string success = "\"event_code\": \"success\"";
  EXPECT_LE(e2e::Occurrences(records, success) + 1,
            e2e::Occurrences(e2e::StatisticsRecords(success, e2e::Occurrences(records, success) + 1), success));
  // The device identifier is never logged.
  const std::string logFile = ReadText(game / "MicroRuzuduzuLog.txt");
  EXPECT_EQ(std::string::npos, logFile.find("device id:[WIN")) << logFile;
  CloseLauncher(launcher);
}

// The question mode typed and picked with the keys, its rules, an accepted
// sign-in without an engine (the page says so and stays), and a second launch
// that lists the account.
TEST_F(PebbletSignIn, QuestionSignInAndTheAccountListedAtTheNextLaunch) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareSignInGame(game, "PebbletQuestion", Service()));
  {
    PebbletProcess launcher;
    HWND login = nullptr;
    ASSERT_NO_FATAL_FAILURE(Start(game, launcher, &login));
    SendMessageW(GetDlgItem(login, kToQuestion), BM_CLICK, 0, 0);
    tessaria::test::WaitUntil([&] { return IsWindowVisible(GetDlgItem(login, kAnswerBox)) != FALSE; }, 10000);
    ASSERT_TRUE(IsWindowVisible(GetDlgItem(login, kAnswerBox)));
    ASSERT_NO_FATAL_FAILURE(Tick(login, kAgreeBox));

    SetDlgItemTextW(login, kAccountBox, L"4294967296");  // beyond the 32 bits a question sign-in sends
    SetDlgItemTextW(login, kQuestionBox, L"q");
    SetDlgItemTextW(login, kAnswerBox, L"a");
    SendMessageW(GetDlgItem(login, kSignIn), BM_CLICK, 0, 0);
    ExpectNotice(login, kAccountFormat);
    SetDlgItemTextW(login, kAccountBox, L"10001");
    SetDlgItemTextW(login, kAnswerBox, L"");
    SendMessageW(GetDlgItem(login, kSignIn), BM_CLICK, 0, 0);
    ExpectNotice(login, kAnswerEmpty);

    ASSERT_NO_FATAL_FAILURE(TypeInto(login, kAccountBox, kAccount));
    SetDlgItemTextW(login, kQuestionBox, L"");
    ASSERT_TRUE(ClickAndPressKeys(GetDlgItem(login, kQuestionBox), "Down"));  // the first question
    tessaria::test::WaitUntil([&] { return TextLength(GetDlgItem(login, kQuestionBox)) != 0; }, 10000);
    ASSERT_NO_FATAL_FAILURE(TypeInto(login, kAnswerBox, kAnswer));
    SetDlgItemTextW(login, kNotice, L"");
    ASSERT_TRUE(ClickWithTheMouse(GetDlgItem(login, kSignIn)));
    ExpectNotice(login, kEngineMissing);
    const std::string log = AccountRequests(1);
    EXPECT_NE(std::string::npos, log.find("\"question_auth\"")) << log;
    EXPECT_NE(std::string::npos, log.find("\"value\": \"blue%20sky\"")) << log;
    EXPECT_NE(std::string::npos, log.find("\"key\": \"9018\"")) << log;
    EXPECT_NE(std::string::npos, log.find("\"code\": 0")) << log;
    EXPECT_EQ(0, e2e::Occurrences(log, "\"valid\": false")) << log;
    CloseLauncher(launcher);
  }
  PebbletProcess again;
  HWND login = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(game, again, &login));
  HWND accounts = GetDlgItem(login, kAccountBox);
  ASSERT_EQ(1, SendMessageW(accounts, CB_GETCOUNT, 0, 0));
  wchar_t first[32] = {};
  SendMessageW(accounts, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(L"10001", first);
  EXPECT_TRUE(ShootScreen(ShotPath("account-listed-at-next-launch")));
  CloseLauncher(again);
}

// A service that is not there, one whose certificate comes from another CA
// and one configured as plain http: the generic notice, and nothing reaches
// the latter two (the password would cross the network in the clear).
TEST_F(PebbletSignIn, AMissingServiceAForeignCertificateAndPlainHttpGiveTheGenericNotice) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareSignInGame(game, "PebbletNoService", "https://127.0.0.1:9"));
  PebbletProcess launcher;
  HWND login = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(game, launcher, &login));
  ASSERT_NO_FATAL_FAILURE(Tick(login, kAgreeBox));
  const std::string plain = "http://127.0.0.1:" + std::to_string(tessaria::test::ServerPort("pebblet_account_plain"));
  for (const std::string& url : {std::string("https://127.0.0.1:9"), Service("pebblet_account_other_ca"), plain}) {
    SCOPED_TRACE(url);
    e2e::SetIni(game / "configload.ini", "AUTH_URL_DOMESTIC", url);
    SetDlgItemTextW(login, kAccountBox, L"10001");
    SetDlgItemTextW(login, kPasswordBox, L"secret-pw");
    SetDlgItemTextW(login, kNotice, L"");
    SendMessageW(GetDlgItem(login, kSignIn), BM_CLICK, 0, 0);
    ExpectNotice(login, kGenericFailure);
  }
  CloseLauncher(launcher);
  // The foreign stand-in's own log, read trusting its own CA.
  const std::string log = FetchTls(TlsUrl("pebblet_account_other_ca") + "/_requests",
                                   tessaria::test::FixturePath("other_ca/tls_test_ca.pem"));
  EXPECT_EQ("[]", log) << "the launcher reached a service of another CA";
  EXPECT_EQ("[]", FetchTls(plain + "/_requests")) << "the launcher sent the password over plain http";
  const std::string logFile = ReadText(game / "MicroRuzuduzuLog.txt");
  EXPECT_NE(std::string::npos, logFile.find("account service address is not https, nothing sent: " + plain)) << logFile;
}

// Replies a hostile or broken service could send, served by the stand-in
// one per click: each is a failed sign-in with the generic failure text and
// nothing is saved, neither the account nor a registration. The last row, an
// ordinary answer, shows the table reaches the window.
TEST_F(PebbletSignIn, HostileRepliesAreFailedSignInsThatSaveNothing) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareSignInGame(game, "PebbletHostileReplies", Service()));
  PebbletProcess launcher;
  HWND login = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(game, launcher, &login));
  ASSERT_NO_FATAL_FAILURE(Tick(login, kAgreeBox));
  const std::string longToken(600, 't');
  struct Row {
    const char* what;
    int button;
    std::string reply;
  } rows[] = {
      {"Uin 1e300", kSignIn, R"({"code": 0, "authinfo": "{\"Uin\": 1e300, \"token\": \"t1\", \"sign\": \"s1\"}"})"},
      {"Uin -12", kSignIn, R"({"code": 0, "authinfo": {"Uin": -12, "token": "t1", "sign": "s1"}})"},
      {"Uin -12 registering", kRegister, R"({"code": 0, "authinfo": {"Uin": -12, "token": "t1", "sign": "s1"}})"},
      {"a token adding a pair", kSignIn, R"({"code": 0, "authinfo": {"Uin": 10001, "token": "t&x=1", "sign": "s1"}})"},
      {"a token too long", kRegister,
       R"({"code": 0, "authinfo": {"Uin": 10001, "token": ")" + longToken + R"(", "sign": "s1"}})"},
      {"LastLoginTime 1e300", kSignIn,
       R"({"code": 0, "authinfo": {"Uin": 10001, "token": "t1", "sign": "s1"}, "baseinfo": "{\"LastLoginTime\": 1e300}"})"},
      {"a message too long", kSignIn, R"({"code": 1001, "msg": ")" + std::string(300, 'm') + R"("})"},
      {"a message of two lines", kSignIn, R"({"code": 1001, "msg": "line\nforged"})"},
  };
  const std::string ini = (game / "configload.ini").string();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    PostTls(Service() + "/_script", "[" + row.reply + "]");
    SetDlgItemTextW(login, kAccountBox, L"10001");
    SetDlgItemTextW(login, kPasswordBox, L"secret-pw");
    SetDlgItemTextW(login, kNotice, L"");
    SendMessageW(GetDlgItem(login, row.button), BM_CLICK, 0, 0);
    ExpectNotice(login, kGenericFailure);
    char saved[64] = {};
    GetPrivateProfileStringA("USERNAME", "0", "", saved, sizeof(saved), ini.c_str());
    EXPECT_STREQ("", saved);
    GetPrivateProfileStringA("REGISTER", "1", "", saved, sizeof(saved), ini.c_str());
    EXPECT_STREQ("", saved);
    GetPrivateProfileStringA("REGISTER", "register_username", "", saved, sizeof(saved), ini.c_str());
    EXPECT_STREQ("", saved);
  }
  EXPECT_EQ(8, e2e::Occurrences(AccountRequests(8), "\"/login/auth_security\""));

  SetDlgItemTextW(login, kNotice, L"");
  SendMessageW(GetDlgItem(login, kSignIn), BM_CLICK, 0, 0);
  ExpectNotice(login, kEngineMissing);
  CloseLauncher(launcher);
}

// Registration: message 7 makes an account bound to this computer and keeps
// its token protected; the next click signs in with the token (message 14);
// once the game lists the account, the click opens the notice box instead.
TEST_F(PebbletSignIn, RegistrationThenTokenThenTheNoticeBox) {
  ScratchFolder scratch;
  const fs::path game = fs::path(scratch.Path()) / "game";
  ASSERT_NO_FATAL_FAILURE(PrepareSignInGame(game, "PebbletRegister", Service()));
  PebbletProcess launcher;
  HWND login = nullptr;
  ASSERT_NO_FATAL_FAILURE(Start(game, launcher, &login));

  SendMessageW(GetDlgItem(login, kRegister), BM_CLICK, 0, 0);
  ExpectNotice(login, kAgreement);
  ASSERT_NO_FATAL_FAILURE(Tick(login, kAgreeBox));
  ASSERT_TRUE(ClickWithTheMouse(GetDlgItem(login, kRegister)));
  std::string log = AccountRequests(1);
  EXPECT_NE(std::string::npos, log.find("\"target\": \"reg\"")) << log;
  ExpectNotice(login, kEngineMissing);
  const std::string ini = (game / "configload.ini").string();
  char registered[32] = {};
  char sealed[1024] = {};
  tessaria::test::WaitUntil(
      [&] {
        GetPrivateProfileStringA("REGISTER", "register_username", "", registered, sizeof(registered), ini.c_str());
        return registered[0] != '\0';
      },
      10000);
  GetPrivateProfileStringA("REGISTER", "1", "", sealed, sizeof(sealed), ini.c_str());
  EXPECT_EQ(0, std::string(sealed).rfind("dp1:", 0)) << sealed;
  EXPECT_EQ(0, std::string(registered).rfind("2000", 0)) << registered;

  SetDlgItemTextW(login, kNotice, L"");
  ASSERT_TRUE(ClickWithTheMouse(GetDlgItem(login, kRegister)));
  log = AccountRequests(2);
  EXPECT_NE(std::string::npos, log.find("\"authinfo_auth\"")) << log;
  EXPECT_EQ(0, e2e::Occurrences(log, "\"code\": 1003")) << log;
  ExpectNotice(login, kEngineMissing);

  // Without its token, this computer registers again: the service answers
  // that it has an account (7012), and the window opens its notice box with
  // the registered account, outside the reply pump.
  WritePrivateProfileStringA("REGISTER", "1", nullptr, ini.c_str());
  SetDlgItemTextW(login, kAccountBox, L"");
  ASSERT_TRUE(ClickWithTheMouse(GetDlgItem(login, kRegister)));
  log = AccountRequests(3);
  EXPECT_EQ(1, e2e::Occurrences(log, "\"code\": 7012")) << log;
  HWND exists = WaitForWindowWithChild(launcher.ProcessId(), kNoticeBoxConfirm, 15000);
  ASSERT_NE(nullptr, exists) << "no notice box for the existing account";
  SendMessageW(GetDlgItem(exists, kNoticeBoxConfirm), BM_CLICK, 0, 0);
  tessaria::test::WaitUntil([&] { return !IsWindow(exists); }, 10000);
  EXPECT_FALSE(IsWindow(exists));
  EXPECT_EQ(std::wstring(registered, registered + std::strlen(registered)), TextOf(GetDlgItem(login, kAccountBox)));

  const fs::path list = game.parent_path() / "tessariadata110" / "data" / "account";
  fs::create_directories(list);
  std::ofstream(list / "micro_account.txt", std::ios::binary) << "123\r\n" << registered << "\r\n";
  // Posted: the click opens a modal box, and a sent click would wait for it.
  PostMessageW(GetDlgItem(login, kRegister), BM_CLICK, 0, 0);
  HWND box = WaitForWindowWithChild(launcher.ProcessId(), kNoticeBoxConfirm, 15000);
  ASSERT_NE(nullptr, box) << "no notice box";
  EXPECT_TRUE(ShootScreen(ShotPath("registered-account-notice-box")));
  SendMessageW(GetDlgItem(box, kNoticeBoxConfirm), BM_CLICK, 0, 0);
  tessaria::test::WaitUntil([&] { return !IsWindow(box); }, 10000);
  EXPECT_EQ(std::wstring(registered, registered + std::strlen(registered)), TextOf(GetDlgItem(login, kAccountBox)));
  EXPECT_EQ(3, e2e::Occurrences(AccountRequests(3), "\"/login/auth_security\""));  // the box sent nothing
  CloseLauncher(launcher);
}

}  // namespace
}  // namespace pebblet_test
