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
#include "services/client_net_task.h"
#include "services/http_transfer.h"
#include "services/thread_globals.h"
#include "services/utf_conversion.h"
#include "settings/url_rules.h"
#include "stats/action_report.h"
#include "window/launcher_layer.h"

namespace {

// Shown when a sign-in succeeded but no update engine could be bound.
const char kEngineMissingNotice[] =
    "\xe7\x99\xbb\xe5\xbd\x95\xe6\x88\x90\xe5\x8a\x9f\xef\xbc\x8c\xe4\xbd\x86\xe6\x97\xa0\xe6\xb3\x95"
    "\xe5\x90\xaf\xe5\x8a\xa8\xe6\xb8\xb8\xe6\x88\x8f";  // 登录成功，但无法启动游戏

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
    in.mode = m_mode;
    in.agreementAccepted = m_agreementAccepted != 0;
    in.account = InputText(m_account, TextOf(kTextAccountHint));
    if (m_mode == 1) {
        in.secret = InputText(m_password, TextOf(kTextPasswordHint));
    } else {
        in.secret = InputText(m_answer, TextOf(kTextAnswerHint));
        in.question = InputText(m_question, TextOf(kTextQuestionHint));
        std::string questions[kTextLastQuestion - kTextFirstQuestion + 1];
        for (int i = 0; i <= kTextLastQuestion - kTextFirstQuestion; ++i) questions[i] = WideToUtf8(TextOf(kTextFirstQuestion + i));
        m_questionNumber = QuestionNumber(in.question, questions, GetLayerServices().isOverseas(), m_questionNumber);
    }
    in.questionNumber = m_questionNumber;
    return in;
}

std::wstring CLauncherLayer::ProblemText(LoginProblem problem) const {
    if (problem == LoginProblem::kTooLong) return Utf8ToWide(kTooLongNotice);
    return TextOf(ProblemTextNumber(problem));
}

std::string CLauncherLayer::MillisSinceClick() const { return std::to_string(NowMs() - m_clickTime); }

bool CLauncherLayer::SendAuthRequest(int messageId, const AuthRequest& request, const AuthSalts& salts,
                                     int actionCode, int actionMessage) {
    const LayerServices& services = GetLayerServices();
    const std::string url = services.authServiceUrl(m_devValue, services.isOverseas());
    const std::string body =
        SerializeAuthRequest(request, static_cast<std::uint32_t>(std::time(nullptr)), salts.envelope);
    // A request that cannot be sent is no request: nothing is reported.
    if (body.size() > kMaxPostBody) {
        ShowNotice(Utf8ToWide(kTooLongNotice));
        return false;
    }
    if (!HasRequest(actionMessage)) SendActionReport(actionCode, actionMessage);
    Report("request", "StartGame");
    m_clickTime = NowMs();
    ClientNetTask*& slot = RequestSlot(messageId);
    if (slot != nullptr) return false;
    if (!IsHttpsUrl(url)) {
        // The password (or this computer's key) would cross the network in the
        // clear: nothing is sent, and the player sees the network failure.
        services.log("account service address is not https, nothing sent: " + Printable(url), 0);
        m_replyOk = false;
        ShowGenericFailure();
        return false;
    }
    slot = new ClientNetTask(ClientNetTask::kPostJson, messageId, url, body);
    QueueOrRun(slot);
    m_signInPending = true;
    ShowNotice(TextOf(kTextSigningIn));
    return true;
}

AuthRequest CLauncherLayer::StartAuthRequest() {
    const LayerServices& services = GetLayerServices();
    if (m_deviceId.empty()) m_deviceId = services.deviceId();
    // The identifier itself is the password of quick accounts: not logged.
    services.log("device id read for an account request", 2);
    return InitAuthRequest(services.apiid(), m_versionInit, m_deviceId);
}

void CLauncherLayer::OnSignIn() {
    Report("click", "StartGame");
    const LoginInputs in = ReadLoginInputs();
    const LoginProblem problem = ValidateLogin(in, false);
    if (problem != LoginProblem::kNone) {
        ShowNotice(ProblemText(problem));
        return;
    }
    if (m_signInPending) {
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
    m_registeredAccount = GameListAccount(services.registeredUser(), services.isOverseas());
    if (!m_registeredAccount.empty() && services.isAccountInGameList(m_registeredAccount)) {
        OpenRegisteredNotice();
        return;
    }
    const LoginProblem problem = ValidateLogin(ReadLoginInputs(), true);
    if (problem != LoginProblem::kNone) {
        ShowNotice(ProblemText(problem));
        return;
    }
    if (m_signInPending) {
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
    m_notice.ShowWindow(SW_HIDE);
    m_replyOk = false;
    ShowGenericFailure();
    GetLayerServices().reportStartGame("failed", 0, MillisSinceClick(), "req err errcode" + std::to_string(pack->result));
    m_signInPending = false;
    return true;
}

void CLauncherLayer::ShowRefusal(const AuthReply& reply, const std::string& body) {
    m_notice.ShowWindow(SW_HIDE);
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
    const OpenTextHandOff handOff =
        m_sendOpenString ? m_sendOpenString(reply.openText) : OpenTextHandOff::kNoEngine;
    if (handOff == OpenTextHandOff::kRefused) {
        // The engine cannot take it: a failed sign-in, nothing kept.
        services.log("sign-in refused: the account text would be longer than the engine accepts", 0);
        m_replyOk = false;
        m_notice.ShowWindow(SW_HIDE);
        ShowNotice(TextOf(kTextNetworkFailure));
        services.reportStartGame("failed", 0, MillisSinceClick(), "login fail errinfo open text too long");
        return false;
    }
    services.reportStartGame("success", AccountNumber(reply.uin), MillisSinceClick(), "");
    if (handOff == OpenTextHandOff::kNoEngine) {
        services.log("signed in, but the update engine could not be bound: the game is not started", 0);
        ShowNotice(Utf8ToWide(kEngineMissingNotice));
    }
    return true;
}

void CLauncherLayer::KeepBaseInfo(const AuthReply& reply) {
    if (!reply.ok) return;
    m_lastLoginTime = reply.lastLoginTime;
    m_loginSafeVerify = reply.isLoginSafeVerify;
}

bool CLauncherLayer::OnAuthReply(const NetPack* pack) {
    ReleaseRequest(pack->messageId);
    if (OnTransferFailure(pack)) return false;
    const AuthReply reply = ParseAuthReply(pack->response, false);
    m_replyOk = reply.ok;
    KeepBaseInfo(reply);
    if (!reply.uin.empty()) m_accountText = AccountFromUin(reply.uin, GetLayerServices().isOverseas());
    if (reply.ok && !reply.openText.empty()) {
        if (StartGameWith(reply)) GetLayerServices().saveUsername(m_accountText, m_rememberAccount != 0);
    } else {
        ShowRefusal(reply, pack->response);
    }
    m_signInPending = false;
    return true;
}

bool CLauncherLayer::OnRegisterReply(const NetPack* pack) {
    ReleaseRequest(pack->messageId);
    if (OnTransferFailure(pack)) return false;
    const AuthReply reply = ParseAuthReply(pack->response, true);
    m_signInPending = false;
    m_replyOk = reply.ok;
    KeepBaseInfo(reply);
    if (!reply.uin.empty()) m_accountText = AccountFromUin(reply.uin, GetLayerServices().isOverseas());
    if (!reply.ok) {
        ShowRefusal(reply, pack->response);
        return true;
    }
    m_accountExists = m_accountExists || reply.accountExists;
    if (m_accountExists) {
        // Not opened here: the reply pump runs inside a timer tick, and a
        // modal box would run it again from its own loop.
        m_notice.ShowWindow(SW_HIDE);
        m_registeredAccount = GameListAccount(GetLayerServices().registeredUser(), GetLayerServices().isOverseas());
        PostMessage(kOpenNoticeMessage);
        return true;
    }
    if (reply.openText.empty() || !StartGameWith(reply)) return true;
    GetLayerServices().saveRegistration(reply.openText, m_accountText);
    GetLayerServices().saveUsername(m_accountText, m_rememberAccount != 0);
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
    box.SetText(Utf8ToWide(m_registeredAccount));
    box.DoModal();
}

void CLauncherLayer::LoadRegisteredUser() {
    m_account.SetWindowText(Utf8ToWide(GetLayerServices().registeredUser()).c_str());
}
