// The sign-in page's requests: sign-in (button 1023, messages 5 and 6) and
// the quick registration (button 1024, messages 7 and 14), and their replies.
// The checks, the envelope and the reading of the reply are the account
// service client's (launcher/account); the window reads its boxes, sends and
// shows.
#include <windows.h>

#include <ctime>

#include "account/auth_reply.h"
#include "account/login_rules.h"
#include "dialogs/pop_box_frame_dlg.h"
#include "dialogs/ui_texts.h"
#include "services/net/client_net_task.h"
#include "services/net/http_transfer.h"
#include "services/threads/thread_globals.h"
#include "services/text/utf_conversion.h"
#include "settings/url_rules.h"
#include "stats/action_report.h"
#include "window/launcher_layer.h"

namespace {

// Shown when a sign-in succeeded but no update engine could be bound (text
// 70; this for a table without it).
const char kEngineMissingNotice[] =
    "\xe7\x99\xbb\xe5\xbd\x95\xe6\x88\x90\xe5\x8a\x9f\xef\xbc\x8c\xe4\xbd\x86\xe6\x97\xa0\xe6\xb3\x95"
    "\xe5\x90\xaf\xe5\x8a\xa8\xe6\xb8\xb8\xe6\x88\x8f";  // 登录成功，但无法启动游戏

// A secret or body too long to send (text 69; kTooLongNotice for a table
// without it).
std::wstring TooLongNotice() { return UiText(kTextInputTooLong, Utf8ToWide(kTooLongNotice)); }

// A box's text, or empty when it shows its hint.
std::string InputText(const CWnd& box, const std::wstring& hint) {
  const std::wstring text = box.GetWindowText();
  return text == hint ? std::string() : WideToUtf8(text);
}

ULONGLONG NowMs() { return ::GetTickCount64(); }

}  // namespace

LoginInputs CLauncherLayer::ReadLoginInputs() {
  // Every text is converted to UTF-8 once, here.
  LoginInputs in;
  in.mode = mode_;
  in.agreementAccepted = agreementAccepted_ != 0;
  in.account = InputText(account_, TextOf(kTextAccountHint));
  if (mode_ == 1) {
    in.secret = InputText(password_, TextOf(kTextPasswordHint));
  } else {
    in.secret = InputText(answer_, TextOf(kTextAnswerHint));
    in.question = InputText(question_, TextOf(kTextQuestionHint));
    std::string questions[kTextLastQuestion - kTextFirstQuestion + 1];
    for (int i = 0; i <= kTextLastQuestion - kTextFirstQuestion; ++i)
      questions[i] = WideToUtf8(TextOf(kTextFirstQuestion + i));
    questionNumber_ = QuestionNumber(in.question, questions, GetLayerServices().isOverseas(), questionNumber_);
  }
  in.questionNumber = questionNumber_;
  return in;
}

std::wstring CLauncherLayer::ProblemText(LoginProblem problem) const {
  if (problem == LoginProblem::kTooLong) return TooLongNotice();
  return TextOf(ProblemTextNumber(problem));
}

std::string CLauncherLayer::MillisSinceClick() const { return std::to_string(NowMs() - clickTime_); }

bool CLauncherLayer::SendAuthRequest(int messageId, const AuthRequest& request, const AuthSalts& salts, int actionCode,
                                     int actionMessage) {
  const LayerServices& services = GetLayerServices();
  const std::string url = services.authServiceUrl(devValue_, services.isOverseas());
  const std::string body =
      SerializeAuthRequest(request, static_cast<std::uint32_t>(std::time(nullptr)), salts.envelope);
  // A request that cannot be sent is no request: nothing is reported.
  if (body.size() > kMaxPostBody) {
    ShowNotice(TooLongNotice());
    return false;
  }
  ClientNetTask*& slot = RequestSlot(messageId);
  if (slot != nullptr) return false;
  if (!IsHttpsUrl(url)) {
    // The password (or this computer's key) would cross the network in the
    // clear: nothing is sent, and the player sees the network failure.
    services.log("account service address is not https, nothing sent: " + Printable(url), 0);
    replyOk_ = false;
    ShowGenericFailure();
    return false;
  }
  if (!HasRequest(actionMessage)) SendActionReport(actionCode, actionMessage);
  Report("request", "StartGame");
  clickTime_ = NowMs();
  slot = new ClientNetTask(ClientNetTask::kPostJson, messageId, url, body);
  QueueOrRun(slot);
  signInPending_ = true;
  ShowNotice(TextOf(kTextSigningIn));
  return true;
}

AuthRequest CLauncherLayer::StartAuthRequest() {
  const LayerServices& services = GetLayerServices();
  if (deviceId_.empty()) deviceId_ = services.deviceId();
  // The identifier itself is the password of quick accounts: not logged.
  services.log("device id read for an account request", 2);
  return InitAuthRequest(services.apiid(), versionInit_, deviceId_);
}

void CLauncherLayer::OnSignIn() {
  Report("click", "StartGame");
  const LoginInputs in = ReadLoginInputs();
  const LoginProblem problem = ValidateLogin(in, false);
  if (problem != LoginProblem::kNone) {
    ShowNotice(ProblemText(problem));
    return;
  }
  if (signInPending_) {
    ShowNotice(TextOf(kTextSigningIn));
    return;
  }
  const AuthSalts salts = GetLayerServices().authSalts();
  const AuthRequest request = SignInRequest(StartAuthRequest(), in, salts);
  SendAuthRequest(in.mode == 1 ? kMessageSignInPassword : kMessageSignInQuestion, request, salts, kActionSignIn,
                  kMessageReportSignIn);
}

void CLauncherLayer::OnRegister() {
  Report("click", "CreateAccount");
  const LayerServices& services = GetLayerServices();
  registeredAccount_ = GameListAccount(services.registeredUser(), services.isOverseas());
  if (!registeredAccount_.empty() && services.isAccountInGameList(registeredAccount_)) {
    OpenRegisteredNotice();
    return;
  }
  const LoginProblem problem = ValidateLogin(ReadLoginInputs(), true);
  if (problem != LoginProblem::kNone) {
    ShowNotice(ProblemText(problem));
    return;
  }
  if (signInPending_) {
    ShowNotice(TextOf(kTextSigningIn));
    return;
  }
  AuthRequest request = StartAuthRequest();
  const std::string token = services.registrationToken();
  if (!token.empty()) {
    // This computer registered before: sign in with the token kept then.
    request.kind = kAuthToken;
    request.token = token;
    SendAuthRequest(kMessageRegisterToken, request, services.authSalts(), kActionRegister, kMessageReportRegister);
  } else {
    request.target = "reg";
    request.passwd = request.deviceId;
    SendAuthRequest(kMessageRegister, request, services.authSalts(), kActionRegister, kMessageReportRegister);
  }
}

bool CLauncherLayer::OnTransferFailure(const NetPack* pack) {
  if (pack->result == 0) return false;
  notice_.ShowWindow(SW_HIDE);
  replyOk_ = false;
  ShowGenericFailure();
  GetLayerServices().reportStartGame("failed", 0, MillisSinceClick(), "req err errcode" + std::to_string(pack->result));
  signInPending_ = false;
  return true;
}

void CLauncherLayer::ShowRefusal(const AuthReply& reply, const std::string& body) {
  notice_.ShowWindow(SW_HIDE);
  if (!reply.errorText.empty()) {
    ShowNotice(Utf8ToWide(reply.errorText));
    GetLayerServices().reportStartGame("failed", 0, MillisSinceClick(), "login fail errinfo" + reply.errorText);
  } else {
    // An accepted reply without an open text is a failure too: say so.
    ShowNotice(TextOf(kTextNetworkFailure));
    GetLayerServices().reportStartGame("failed", 0, MillisSinceClick(), "login fail errinfo" + body);
  }
}

bool CLauncherLayer::StartGameWith(const AuthReply& reply) {
  const LayerServices& services = GetLayerServices();
  const OpenTextHandOff handOff = sendOpenString_ ? sendOpenString_(reply.openText) : OpenTextHandOff::kNoEngine;
  if (handOff == OpenTextHandOff::kRefused) {
    // The engine cannot take it: a failed sign-in, nothing kept.
    services.log("sign-in refused: the account text would be longer than the engine accepts", 0);
    replyOk_ = false;
    notice_.ShowWindow(SW_HIDE);
    ShowNotice(TextOf(kTextNetworkFailure));
    services.reportStartGame("failed", 0, MillisSinceClick(), "login fail errinfo open text too long");
    return false;
  }
  services.reportStartGame("success", AccountNumber(reply.uin), MillisSinceClick(), "");
  if (handOff == OpenTextHandOff::kNoEngine) {
    services.log("signed in, but the update engine could not be bound: the game is not started", 0);
    ShowNotice(UiText(kTextSignedInNoEngine, Utf8ToWide(kEngineMissingNotice)));
  }
  return true;
}

void CLauncherLayer::KeepBaseInfo(const AuthReply& reply) {
  if (!reply.ok) return;
  lastLoginTime_ = reply.lastLoginTime;
  loginSafeVerify_ = reply.isLoginSafeVerify;
}

bool CLauncherLayer::OnAuthReply(const NetPack* pack) {
  ReleaseRequest(pack->messageId);
  if (OnTransferFailure(pack)) return false;
  const AuthReply reply = ParseAuthReply(pack->response, false);
  replyOk_ = reply.ok;
  KeepBaseInfo(reply);
  if (!reply.uin.empty()) accountText_ = AccountFromUin(reply.uin, GetLayerServices().isOverseas());
  if (reply.ok && !reply.openText.empty()) {
    if (StartGameWith(reply)) GetLayerServices().saveUsername(accountText_, rememberAccount_ != 0);
  } else {
    ShowRefusal(reply, pack->response);
  }
  signInPending_ = false;
  return true;
}

bool CLauncherLayer::OnRegisterReply(const NetPack* pack) {
  ReleaseRequest(pack->messageId);
  if (OnTransferFailure(pack)) return false;
  const AuthReply reply = ParseAuthReply(pack->response, true);
  signInPending_ = false;
  replyOk_ = reply.ok;
  KeepBaseInfo(reply);
  if (!reply.uin.empty()) accountText_ = AccountFromUin(reply.uin, GetLayerServices().isOverseas());
  if (!reply.ok) {
    ShowRefusal(reply, pack->response);
    return true;
  }
  accountExists_ = accountExists_ || reply.accountExists;
  if (accountExists_) {
    // Not opened here: the reply pump runs inside a timer tick, and a
    // modal box would run it again from its own loop.
    notice_.ShowWindow(SW_HIDE);
    registeredAccount_ = GameListAccount(GetLayerServices().registeredUser(), GetLayerServices().isOverseas());
    PostMessage(kOpenNoticeMessage);
    return true;
  }
  if (reply.openText.empty() || !StartGameWith(reply)) return true;
  GetLayerServices().saveRegistration(reply.openText, accountText_);
  GetLayerServices().saveUsername(accountText_, rememberAccount_ != 0);
  return true;
}

LRESULT CLauncherLayer::OnOpenNoticeMessage(WPARAM, LPARAM) {
  OpenRegisteredNotice();
  return 0;
}

void CLauncherLayer::OpenRegisteredNotice() {
  PopBoxFrameDlg box(this, PopBoxFrameDlg::kNoticeBox, [this] {
    LoadRegisteredUser();
    return true;
  });
  box.SetText(Utf8ToWide(registeredAccount_));
  box.DoModal();
}

void CLauncherLayer::LoadRegisteredUser() {
  account_.SetWindowText(Utf8ToWide(GetLayerServices().registeredUser()).c_str());
}
