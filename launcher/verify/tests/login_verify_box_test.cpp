// The verification dialog against the verification stand-in over HTTPS (the
// shared test CA): the input rules, the send buttons' countdown, the encoded
// query values and a check that passes only on the service's success
// answer; the frame's modal run ends with the confirmation after the right
// code. Screenshots of both modes for review.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/pop_box_frame_dlg.h"
#include "dialogs/ui_texts.h"
#include "framework/framework.h"
#include "tests/support/scratch_folder.h"
#include "services/net/http_transfer.h"
#include "services/net/net_pack_dispatcher.h"
#include "services/threads/queued_thread_pool.h"
#include "services/threads/thread_globals.h"
#include "skin/tests/skin_test_support.h"
#include "tests/support/test_paths.h"
#include "framework/tests/ui_test_support.h"
#include "verify/login_verify_box_dlg.h"
#include "verify/verify_resource.h"

namespace {

const char kCode[] = "246810";  // the stand-in's code

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::wstring TextOf(HWND dialog, int id) {
  wchar_t text[256] = {};
  ::GetDlgItemTextW(dialog, id, text, 256);
  return text;
}

std::string ServiceRoot() {
  return "https://127.0.0.1:" + std::to_string(tessaria::test::ServerPort("verification_service"));
}

// The paths the stand-in answered, as they arrived (its log, JSON).
std::string RequestLog() {
  std::string body;
  EXPECT_EQ(0, HttpGet(ServiceRoot() + "/_requests", &body));
  return body;
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class VerifyBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::EnsureGdiplus();
    // The launcher's own images.
    dlgtest::InstallLauncherArt(Widen(tessaria::test::HostPath(PLUGINRES_DIR)));

    SetUiTextSource(
        {[](int number, const std::wstring& fallback) {
           static const std::map<int, std::wstring> table = {
               {46, L"Invalid input"}, {47, L"Mail failed"},      {48, L"SMS failed"},    {49, L"Resend in %ds"},
               {50, L"Code sent"},     {51, L"Verify ID %s %d"},  {52, L"Phone"},         {53, L"E-mail"},
               {54, L"Phone number"},  {55, L"E-mail address"},   {56, L"Code"},          {57, L"Send code"},
               {58, L"Verify"},        {59, L"Customer service"}, {60, L"Privacy policy"}};
           auto found = table.find(number);
           return found != table.end() ? found->second : fallback;
         },
         [] { return 1; }});
    SetHttpCaFile(tessaria::test::FixturePath("standin_ca/tls_test_ca.pem"));
    InstallWin32ThreadFactories();
    ASSERT_EQ(1, pool_.Create(1, 0, 32 * 1024));
    GThreadPool = &pool_;

    services_.serviceBase = [this] { return base_; };
    services_.language = [] { return 1; };
    services_.linkAddress = [](VerifyLink link) {
      return link == VerifyLink::kCustomerService ? std::wstring(L"https://127.0.0.1:9/service/")
                                                  : std::wstring(L"https://127.0.0.1:9/privacy/");
    };
    services_.openAddress = [this](const std::wstring& address) { opened_.push_back(address); };
    base_ = ServiceRoot();
  }
  void TearDown() override {
    if (box_ != nullptr) {
      box_->DestroyWindow();
      delete box_;
    }
    // Replies still on their way are delivered (and their requests freed).
    uitest::PumpUntil([] { return !AnyOutstanding(); }, 10000);
    pool_.WaitUntilIdle(10000);
    GetNetPackDispatcher().DispatchPending();
    GThreadPool = nullptr;
    pool_.Destroy();
    SetHttpCaFile("");
    SetUiTextSource({});
  }

  static bool AnyOutstanding() {
    for (int message = 1; message <= 4; ++message)
      if (LoginVerifyBoxDlg::Outstanding(message)) return true;
    return false;
  }

  // The dialog on its own (modeless), as the frame shows it.
  void Open(const std::wstring& account = L"10001") {
    box_ = new LoginVerifyBoxDlg(
        nullptr, services_, account,
        [this] {
          ++confirmed_;
          return true;
        },
        0);
    ASSERT_TRUE(box_->Create(IDD_LOGIN_VERIFY_BOX, nullptr));
    box_->ShowWindow(SW_SHOW);
    uitest::Repaint(box_->m_hWnd);
  }
  HWND Box() const { return box_->m_hWnd; }
  void Type(int id, const wchar_t* text) {
    HWND edit = ::GetDlgItem(Box(), id);
    ::SetFocus(edit);  // the hint goes while the box has the focus
    ::SetWindowTextW(edit, text);
  }
  void Click(int id) {
    ::SendMessageW(::GetDlgItem(Box(), id), BM_CLICK, 0, 0);
    uitest::PumpFor(20);
  }
  // Waits for the reply of `message` to arrive (bounded).
  void AwaitReply(int message) {
    EXPECT_TRUE(uitest::PumpUntil([message] { return !LoginVerifyBoxDlg::Outstanding(message); }, 10000));
    uitest::PumpFor(20);
  }
  bool MessageShown() { return ::IsWindowVisible(::GetDlgItem(Box(), IDC_VERIFY_MESSAGE)) != FALSE; }
  std::wstring Message() { return MessageShown() ? TextOf(Box(), IDC_VERIFY_MESSAGE) : std::wstring(); }
  void Shot(const wchar_t* name) {
    uitest::Repaint(Box());
    CRect area;
    ::GetWindowRect(Box(), &area);
    dlgtest::ScreenPixels(area).SaveForReview(name);
  }

  uitest::ScreenLock lock_;
  tessaria::test::ScratchFolder folder_{tessaria::test::ScratchFolder::Current::Enter};
  FQueuedThreadPoolWin pool_;
  VerifyServices services_;
  std::string base_;
  std::vector<std::wstring> opened_;
  LoginVerifyBoxDlg* box_ = nullptr;
  int confirmed_ = 0;
};

TEST_F(VerifyBoxTest, InvalidInputShowsTheMessageForASecondAndSendsNothing) {
  Open();
  const size_t before = CountOf(RequestLog(), "\"path\"");
  struct Case {
    bool mail;
    const wchar_t* address;
    const wchar_t* code;
    int button;
  } cases[] = {
      {false, L"138 0000", L"", IDC_VERIFY_SEND_PHONE},  // a space in the number
      {false, L"", L"", IDC_VERIFY_SEND_PHONE},          // nothing typed: the hint is no number
      {false, L"13800000000", L"", IDC_VERIFY_CHECK},    // no code
      {false, L"13800000000", L"24 6810", IDC_VERIFY_CHECK},
      {false, L"+8613800", L"246810", IDC_VERIFY_CHECK},
      {true, L"mail.example.cn", L"", IDC_VERIFY_SEND_MAIL},  // no "@"
      {true, L"a@b.cn", L"12a", IDC_VERIFY_CHECK},
  };
  for (const Case& c : cases) {
    Click(c.mail ? IDC_VERIFY_CHOOSE_MAIL : IDC_VERIFY_CHOOSE_PHONE);
    Type(c.mail ? IDC_VERIFY_MAIL : IDC_VERIFY_PHONE, c.address);
    Type(c.mail ? IDC_VERIFY_MAIL_CODE : IDC_VERIFY_PHONE_CODE, c.code);
    Click(c.button);
    EXPECT_EQ(L"Invalid input", Message()) << c.address << " / " << c.code;
    EXPECT_FALSE(AnyOutstanding());
    // The message line goes after a second.
    EXPECT_TRUE(uitest::PumpUntil([this] { return !MessageShown(); }, 3000));
  }
  EXPECT_TRUE(box_->phoneCountdown().sendAllowed());
  EXPECT_TRUE(box_->mailCountdown().sendAllowed());
  EXPECT_EQ(before, CountOf(RequestLog(), "\"path\""));
  EXPECT_EQ(0, confirmed_);
}

TEST_F(VerifyBoxTest, ASentCodeBlocksItsButtonForSixtySeconds) {
  Open();
  Type(IDC_VERIFY_PHONE, L"13800000001");
  Click(IDC_VERIFY_SEND_PHONE);
  // The seconds are driven here, one timer message at a time.
  box_->KillTimer(LoginVerifyBoxDlg::kPhoneTimer);
  AwaitReply(kVerifySendPhoneCode);
  EXPECT_EQ(L"Code sent", Message());
  Shot(L"verify_phone_code_sent");
  EXPECT_EQ(L"Resend in 60s", TextOf(Box(), IDC_VERIFY_SEND_PHONE));
  EXPECT_EQ(1u, CountOf(RequestLog(), "/sms/smssend/?phone=13800000001&"));

  // A second click within the 60 seconds sends nothing.
  Click(IDC_VERIFY_SEND_PHONE);
  EXPECT_FALSE(LoginVerifyBoxDlg::Outstanding(kVerifySendPhoneCode));
  for (int second = 1; second < 60; ++second) box_->SendMessage(WM_TIMER, LoginVerifyBoxDlg::kPhoneTimer, 0);
  EXPECT_EQ(L"Resend in 1s", TextOf(Box(), IDC_VERIFY_SEND_PHONE));
  Click(IDC_VERIFY_SEND_PHONE);
  EXPECT_EQ(1u, CountOf(RequestLog(), "/sms/smssend/?phone=13800000001&"));

  // The mail channel has its own countdown; the phone's counts on while
  // its button is out of view, and its text comes back with the channel.
  Click(IDC_VERIFY_CHOOSE_MAIL);
  EXPECT_EQ(LoginVerifyBoxDlg::kMail, box_->channel());
  EXPECT_EQ(L"Send code", TextOf(Box(), IDC_VERIFY_SEND_MAIL));
  box_->SendMessage(WM_TIMER, LoginVerifyBoxDlg::kPhoneTimer, 0);
  EXPECT_TRUE(box_->phoneCountdown().sendAllowed());
  Click(IDC_VERIFY_CHOOSE_PHONE);
  EXPECT_EQ(L"Send code", TextOf(Box(), IDC_VERIFY_SEND_PHONE));

  Click(IDC_VERIFY_SEND_PHONE);
  box_->KillTimer(LoginVerifyBoxDlg::kPhoneTimer);
  AwaitReply(kVerifySendPhoneCode);
  EXPECT_EQ(2u, CountOf(RequestLog(), "/sms/smssend/?phone=13800000001&"));
}

// Inside the launcher the replies are pumped by its own timers too, for the
// login window and everyone else. A box closed before its reply leaves its
// request under way; whichever pump delivers the reply frees the request,
// and the next box sends it again.
TEST_F(VerifyBoxTest, AReplyAfterTheBoxClosedFreesItsRequestWhoeverPumps) {
  // The login window: it routes its own messages and sees every reply.
  struct LoginWindow : MappedNetPackHandler {
    LoginWindow() { GetNetPackDispatcher().AddHandler(this); }
    ~LoginWindow() override { GetNetPackDispatcher().RemoveHandler(this); }
  } login;
  Open();
  Type(IDC_VERIFY_PHONE, L"13800000002");
  ::SendMessageW(::GetDlgItem(Box(), IDC_VERIFY_SEND_PHONE), BM_CLICK, 0, 0);
  ASSERT_TRUE(LoginVerifyBoxDlg::Outstanding(kVerifySendPhoneCode));
  box_->DestroyWindow();
  delete box_;
  box_ = nullptr;
  // The launcher's timer tick: the replies pumped on the window thread.
  EXPECT_TRUE(uitest::PumpUntil(
      [] {
        GetNetPackDispatcher().DispatchPending();
        return !LoginVerifyBoxDlg::Outstanding(kVerifySendPhoneCode);
      },
      10000))
      << "the reply was taken, its request never freed";

  Open();
  Type(IDC_VERIFY_PHONE, L"13800000002");
  Click(IDC_VERIFY_SEND_PHONE);
  box_->KillTimer(LoginVerifyBoxDlg::kPhoneTimer);
  AwaitReply(kVerifySendPhoneCode);
  EXPECT_EQ(L"Code sent", Message());
  EXPECT_EQ(2u, CountOf(RequestLog(), "/sms/smssend/?phone=13800000002&"));
}

// Holds the pool's one worker until released, so that the requests queued
// behind it wait (bounded: 20 s).
class HeldWorker : public FQueuedWork {
 public:
  HeldWorker() : release_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~HeldWorker() override { ::CloseHandle(release_); }
  void Execute() override { ::WaitForSingleObject(release_, 20000); }
  void Discard() override {}
  void Complete() override {}
  void Release() { ::SetEvent(release_); }

 private:
  HANDLE release_;
};

// A reply belongs to the box that sent its request. A box closed before the
// reply of its check: the reply neither ends the next box nor calls its
// confirmation (it may be about another account, no code typed). A box closed
// before the reply of its "send code": the next box's send cannot go out yet
// and says so, without starting its countdown, and the late "sent" is not
// shown there.
TEST_F(VerifyBoxTest, ALateReplyBelongsToTheBoxThatSentIt) {
  HeldWorker held[2];
  const auto openAndCloseAfter = [this](HeldWorker& worker, int button, const wchar_t* code) {
    pool_.QueueWork(&worker);  // the box's request waits behind it
    Open(L"10001");
    Type(IDC_VERIFY_PHONE, L"13800000004");
    Type(IDC_VERIFY_PHONE_CODE, code);
    Click(button);
    ASSERT_TRUE(AnyOutstanding());
    box_->DestroyWindow();
    delete box_;
    box_ = nullptr;
  };

  openAndCloseAfter(held[0], IDC_VERIFY_CHECK, L"246810");
  Open(L"10002");
  held[0].Release();
  AwaitReply(kVerifyCheckPhoneCode);
  EXPECT_TRUE(::IsWindowVisible(Box()));
  EXPECT_EQ(0, confirmed_);
  EXPECT_EQ(L"", Message());
  box_->DestroyWindow();
  delete box_;
  box_ = nullptr;

  openAndCloseAfter(held[1], IDC_VERIFY_SEND_PHONE, L"");
  Open(L"10002");
  Type(IDC_VERIFY_PHONE, L"13800000005");
  ::SendMessageW(::GetDlgItem(Box(), IDC_VERIFY_SEND_PHONE), BM_CLICK, 0, 0);
  box_->KillTimer(LoginVerifyBoxDlg::kMessageTimer);  // what shows stays until the next message
  EXPECT_EQ(L"SMS failed", Message());
  EXPECT_TRUE(box_->phoneCountdown().sendAllowed());
  EXPECT_EQ(L"Send code", TextOf(Box(), IDC_VERIFY_SEND_PHONE));
  ::ShowWindow(::GetDlgItem(Box(), IDC_VERIFY_MESSAGE), SW_HIDE);
  held[1].Release();
  AwaitReply(kVerifySendPhoneCode);  // the closed box's reply
  EXPECT_EQ(L"", Message()) << "the closed box's reply was shown here";
  // Now the send goes out, and its own reply shows.
  Click(IDC_VERIFY_SEND_PHONE);
  box_->KillTimer(LoginVerifyBoxDlg::kPhoneTimer);
  AwaitReply(kVerifySendPhoneCode);
  EXPECT_EQ(L"Code sent", Message());
  EXPECT_EQ(1u, CountOf(RequestLog(), "/sms/smssend/?phone=13800000005&"));
  EXPECT_EQ(0, confirmed_);
}

TEST_F(VerifyBoxTest, EveryQueryValueArrivesEncoded) {
  Open(L"10001&checktype=9");
  Click(IDC_VERIFY_CHOOSE_MAIL);
  Type(IDC_VERIFY_MAIL, L"p+q&r=s #@例.cn");
  Click(IDC_VERIFY_SEND_MAIL);
  AwaitReply(kVerifySendMailCode);
  // The stand-in found each parameter once and nothing else: a success.
  EXPECT_EQ(L"Code sent", Message());
  Shot(L"verify_mail_code_sent");
  EXPECT_EQ(1u, CountOf(RequestLog(),
                        "/email/emailsend/?email=p%2Bq%26r%3Ds%20%23%40%E4%BE%8B.cn&long=1"
                        "&uin=10001%26checktype%3D9&checktype=2"));
  EXPECT_EQ(0, confirmed_);
}

TEST_F(VerifyBoxTest, ACheckPassesOnlyOnTheServicesSuccessAnswer) {
  Open();
  Type(IDC_VERIFY_PHONE, L"13800000002");
  struct Case {
    std::string base;
    const wchar_t* code;
    const wchar_t* message;
  } cases[] = {
      {ServiceRoot(), L"111111", L"Invalid input"},             // the service refuses the code
      {ServiceRoot() + "/moved", L"246810", L"Invalid input"},  // an error page is no answer
      {"https://127.0.0.1:9", L"246810", L"SMS failed"},        // nothing listens: a transfer error
  };
  for (const Case& c : cases) {
    base_ = c.base;
    Type(IDC_VERIFY_PHONE_CODE, c.code);
    Click(IDC_VERIFY_CHECK);
    AwaitReply(kVerifyCheckPhoneCode);
    EXPECT_EQ(c.message, Message()) << c.base;
    EXPECT_TRUE(::IsWindowVisible(Box())) << c.base;
  }
  EXPECT_EQ(0, confirmed_);
  EXPECT_EQ(1u, CountOf(RequestLog(), "/sms/smsverify/?phone=13800000002&verify_code=111111&uin=10001"));
  EXPECT_EQ(1u, CountOf(RequestLog(), "/moved/sms/smsverify/?phone=13800000002&verify_code=246810"));
}

TEST_F(VerifyBoxTest, TheLinksOpenTheirPages) {
  Open();
  ::SendMessageW(Box(), WM_COMMAND, MAKEWPARAM(IDC_VERIFY_LINK_SERVICE, STN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(Box(), IDC_VERIFY_LINK_SERVICE)));
  ::SendMessageW(Box(), WM_COMMAND, MAKEWPARAM(IDC_VERIFY_LINK_PRIVACY, STN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(Box(), IDC_VERIFY_LINK_PRIVACY)));
  EXPECT_EQ((std::vector<std::wstring>{L"https://127.0.0.1:9/service/", L"https://127.0.0.1:9/privacy/"}), opened_);
  EXPECT_EQ(L"Customer service", TextOf(Box(), IDC_VERIFY_LINK_SERVICE));
  // The title's text is data: only its "%s" takes the account.
  EXPECT_EQ(L"Verify ID 10001 %d", TextOf(Box(), IDC_VERIFY_TITLE));
}

// The frame of kind 1 hosts the dialog modally, as the launcher would: the
// right code ends both and calls the confirmation.
TEST_F(VerifyBoxTest, TheRightCodeEndsFrameAndBoxWithTheConfirmation) {
  RegisterVerificationDialog(services_);
  PopBoxFrameDlg frame(nullptr, PopBoxFrameDlg::kVerification, [this] {
    ++confirmed_;
    return true;
  });
  frame.SetText(L"10002");
  int step = 0;
  CRect frameRect, boxRect;
  dlgtest::TickWatcher watcher(
      [&] {
        HWND box = dlgtest::FindThreadWindowWithChild(IDC_VERIFY_MESSAGE);
        if (box == nullptr) return false;
        if (step == 0) {
          frame.GetWindowRect(&frameRect);
          ::GetWindowRect(box, &boxRect);
          ::SetWindowTextW(::GetDlgItem(box, IDC_VERIFY_PHONE), L"13800000003");
          ::SetWindowTextW(::GetDlgItem(box, IDC_VERIFY_PHONE_CODE), L"246810");
          uitest::Repaint(box);
          dlgtest::ScreenPixels(boxRect).SaveForReview(L"verify_in_frame");
          ::PostMessageW(::GetDlgItem(box, IDC_VERIFY_CHECK), BM_CLICK, 0, 0);
          step = 1;
        }
        return false;  // the box's end ends the watch
      },
      15000);
  EXPECT_EQ(IDOK, frame.DoModal());
  EXPECT_EQ(IDOK, frame.hostedResult());
  EXPECT_EQ(1, confirmed_);
  EXPECT_EQ(1, step);
  EXPECT_EQ(frameRect, boxRect);  // the box lies exactly over the frame
  EXPECT_EQ(1u, CountOf(RequestLog(), "/sms/smsverify/?phone=13800000003&verify_code=246810&uin=10002"));
  PopBoxFrameDlg::SetVerificationHost(nullptr);
}

}  // namespace
