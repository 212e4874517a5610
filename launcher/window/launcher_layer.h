// CLauncherLayer: the visible login window, a layered popup over the splash
// dialog. Its sign-in page shows the account boxes, check boxes, buttons and
// agreement links; its progress view (one way, entered by ShowProgressView)
// shows the engine's progress over the background image. It receives the
// replies of the requests it sends.
#pragma once
#include <functional>
#include <string>
#include <vector>
#include "account/auth_reply.h"
#include "account/auth_request.h"
#include "account/login_rules.h"
#include "dialogs/launcher_palette.h"
#include "dialogs/layer_image.h"
#include "dialogs/x_progress_ctrl.h"
#include "services/launcher_messages.h"
#include "services/net_pack.h"
#include "skin/buttonst/button_st.h"
#include "skin/skin_combo_box.h"
#include "skin/skin_dialog.h"
#include "skin/skin_edit.h"
#include "skin/tt_combo_box.h"
#include "window/centred_edit.h"
#include "window/launcher_helper.h"
#include "window/layer_services.h"
#include "web/news_browser.h"

class ClientNetTask;

// What became of an accepted sign-in's open text.
enum class OpenTextHandOff {
    kSent,      // the engine has it
    kNoEngine,  // no engine could be bound: the game cannot start
    kRefused,   // the account text would be longer than the engine accepts
};

class CLauncherLayer : public CSkinDialog, public CLauncherHelper, public MappedNetPackHandler {
public:
    explicit CLauncherLayer(CWnd* parent = nullptr);
    ~CLauncherLayer() override;

    // Creates the window from its template (modeless) with `parent` as owner.
    BOOL Create(CWnd* parent);
    using CSkinDialog::Create;

    // Where an accepted sign-in's open text goes (the splash dialog's
    // SendOpenString).
    void SetOpenStringSink(std::function<OpenTextHandOff(const std::string& openText)> sink) {
        m_sendOpenString = std::move(sink);
    }

    void ApplyLoginMode(bool reload);
    void ShowNotice(const std::wstring& text);
    void ShowGenericFailure();
    void SendActionReport(int code, int messageId);

    // The progress view (called by the splash dialog's engine bridge).
    void ShowProgressView();
    void SetProgress(float step);
    void SetProgressText(const char* text);

    // The window's colour key: what it paints there shows what lies below.
    static constexpr COLORREF kColourKey = palette::kColourKey;
    static constexpr COLORREF kStatusColour = palette::kStatusText;

    int Mode() const { return m_mode; }
    bool InProgressView() const { return m_progressView; }
    int RememberAccount() const { return m_rememberAccount; }
    int AgreementAccepted() const { return m_agreementAccepted; }
    const std::string& VersionInit() const { return m_versionInit; }
    float UiScale() const { return m_scale; }
    const LayerImage& Background() const { return m_background; }
    bool HasRequest(int messageId) const;
    bool SignInPending() const { return m_signInPending; }
    // What the last accepted reply's "baseinfo" said (0 and false until one
    // did). Kept for the account's security checks; nothing acts on them yet.
    std::int64_t LastLoginTime() const { return m_lastLoginTime; }
    bool LoginSafeVerify() const { return m_loginSafeVerify; }
    // Posted to open the notice box of an existing registration outside the
    // reply pump.
    static constexpr UINT kOpenNoticeMessage = WM_APP + 20;
    CXProgressCtrl& ProgressBar() { return m_progress; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void DrawClientArea(CDC* dc, int cx, int cy) override;
    void OnOK() override {}
    void OnCancel() override {}

    BOOL OnEraseBkgnd(CDC* dc);
    void OnClose();
    HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
    void OnTimer(UINT_PTR id);
    void OnDestroy();

    void OnCloseButton();
    void OnMinimizeButton();
    void OnHomePage();
    void OnCustomerService();
    void OnRecharge();
    void OnComingSoon();
    void OnUserAgreement();
    void OnChildrenAgreement();
    void OnLicenceAgreement();
    void OnOverseasAgreement();
    void OnRememberToggled();
    void OnAgreementToggled();
    void OnQuestionMode();
    void OnPasswordMode();
    void OnSignIn();
    void OnRegister();
    void OnAccountFocus();
    void OnAccountDropDown();
    void OnQuestionFocus();
    LRESULT OnOpenNoticeMessage(WPARAM, LPARAM);

    DECLARE_MESSAGE_MAP()

private:
    // Initialisation steps.
    void LoadBackgroundAndRequestVersion();
    void SetUpWindowButtons();
    void SetUpSignInControls();
    void SetUpAgreementLabels();
    void SetUpSignInButtons();

    // Replies.
    bool OnVersionFile(const NetPack* pack);
    bool OnActionReportDone(const NetPack* pack);
    bool OnAuthReply(const NetPack* pack);
    bool OnRegisterReply(const NetPack* pack);
    void ReleaseRequest(int messageId);
    ClientNetTask*& RequestSlot(int messageId);

    // Sign-in and registration.
    LoginInputs ReadLoginInputs();
    std::wstring ProblemText(LoginProblem problem) const;
    AuthRequest StartAuthRequest();
    bool SendAuthRequest(int messageId, const AuthRequest& request, const AuthSalts& salts, int actionCode,
                         int actionMessage);
    bool OnTransferFailure(const NetPack* pack);
    // Keeps LastLoginTime and isloginsafeverify of an accepted reply.
    void KeepBaseInfo(const AuthReply& reply);
    void ShowRefusal(const AuthReply& reply, const std::string& body);
    bool StartGameWith(const AuthReply& reply);
    void OpenRegisteredNotice();
    void LoadRegisteredUser();
    std::string MillisSinceClick() const;

    void Report(const char* eventCode, const char* element);
    void OpenPage(WebPageRole role);
    void NoticeBox(const wchar_t* text);
    void PlaceAgreementRow(const struct LayoutRect& labelRow, const struct LayoutRect& linksRow);
    std::vector<CWnd*> SignInControls();

    // Controls.
    CNewsBrowser m_news;  // the news page (control 1001, shown once its page has loaded)
    CButtonST m_minimize, m_close, m_homePage, m_recharge, m_comingSoon, m_service, m_unused, m_policyOverseas;
    CXProgressCtrl m_progress;
    CStatic m_status;
    CSkinComboBox m_account;
    CCentredEdit m_password;
    CButtonST m_remember, m_agree;
    CTTComboBox m_question;
    CButtonST m_signIn, m_register;
    CCentredEdit m_answer;
    CButtonST m_labelMember, m_labelRead;
    CButtonST m_policyNormal, m_policyChild, m_policyServer;
    CStatic m_label1050, m_label1052, m_label1053;
    CButtonST m_toQuestion, m_toPassword;
    CCentredEdit m_notice;
    CSkinEdit m_agreeText, m_rememberText;

    // State.
    BYTE m_mode = 1;
    int m_rememberAccount = 1;
    int m_agreementAccepted = 0;
    bool m_progressView = false;
    bool m_signInPending = false;
    bool m_replyOk = false;
    int m_devValue = 0;
    int m_fontSize = 14;
    float m_scale = 1.0f;
    std::string m_versionInit;
    LayerImage m_background;
    LayerImage m_decorationRight, m_decorationLeft;
    ClientNetTask* m_requests[kLastLoginMessage + 1] = {};  // by message number, kFirstLoginMessage to kLastLoginMessage
    ULONGLONG m_clickTime = 0;
    std::int32_t m_questionNumber = 0;
    std::string m_deviceId;           // read at the first request
    std::string m_accountText;        // the account of the last accepted reply
    std::string m_registeredAccount;  // as looked up in the game's list
    bool m_accountExists = false;     // a registration said this computer has an account
    bool m_labelsAsText = false;      // the agreement labels are the edits 1060 and 1061, not images
    std::int64_t m_lastLoginTime = 0;
    bool m_loginSafeVerify = false;
    std::function<OpenTextHandOff(const std::string&)> m_sendOpenString;
    std::vector<std::wstring> m_accounts;
};
