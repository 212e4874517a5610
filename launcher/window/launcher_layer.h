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
#include "services/net/launcher_messages.h"
#include "services/net/net_pack.h"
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
    sendOpenString_ = std::move(sink);
  }

  void ApplyLoginMode(bool reload);
  void ShowNotice(const std::wstring& text);
  void ShowGenericFailure();
  void SendActionReport(int code, int messageId);

  // The progress view (called by the splash dialog's engine bridge).
  void ShowProgressView();
  void SetProgress(float step);
  void SetProgressText(const char* text);
  // The engine is gone and could not be loaded again: the progress view
  // shows `text` on an empty bar and the Close button, the player's way out.
  void ShowEngineLost(const std::wstring& text);

  // The window's colour key: what it paints there shows what lies below.
  static constexpr COLORREF kColourKey = palette::kColourKey;
  static constexpr COLORREF kStatusColour = palette::kStatusText;

  int mode() const { return mode_; }
  bool inProgressView() const { return inProgressView_; }
  int rememberAccount() const { return rememberAccount_; }
  int agreementAccepted() const { return agreementAccepted_; }
  const std::string& versionInit() const { return versionInit_; }
  float scale() const { return scale_; }
  const LayerImage& background() const { return background_; }
  bool HasRequest(int messageId) const;
  bool signInPending() const { return signInPending_; }
  // What the last accepted reply's "baseinfo" said (0 and false until one
  // did). Kept for the account's security checks; nothing acts on them yet.
  std::int64_t lastLoginTime() const { return lastLoginTime_; }
  bool loginSafeVerify() const { return loginSafeVerify_; }
  // Posted to open the notice box of an existing registration outside the
  // reply pump.
  static constexpr UINT kOpenNoticeMessage = WM_APP + 20;
  CXProgressCtrl& ProgressBar() { return progress_; }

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
  // A message box titled text 36 with the table's text `textNumber`.
  void NoticeBox(int textNumber, const wchar_t* fallback);
  void PlaceAgreementRow(const struct LayoutRect& labelRow, const struct LayoutRect& linksRow);
  std::vector<CWnd*> SignInControls();

  // Controls.
  CNewsBrowser news_;  // the news page (control 1001, shown once its page has loaded)
  CButtonST minimize_, close_, homePage_, recharge_, comingSoon_, service_, unused_, policyOverseas_;
  CXProgressCtrl progress_;
  CStatic status_;
  CSkinComboBox account_;
  CCentredEdit password_;
  CButtonST remember_, agree_;
  CTTComboBox question_;
  CButtonST signIn_, register_;
  CCentredEdit answer_;
  CButtonST labelMember_, labelRead_;
  CButtonST policyNormal_, policyChild_, policyServer_;
  CStatic label1050_, label1052_, label1053_;
  CButtonST toQuestion_, toPassword_;
  CCentredEdit notice_;
  CSkinEdit agreeText_, rememberText_;

  // State.
  BYTE mode_ = 1;
  int rememberAccount_ = 1;
  int agreementAccepted_ = 0;
  bool inProgressView_ = false;
  bool signInPending_ = false;
  bool replyOk_ = false;
  int devValue_ = 0;
  int fontSize_ = 14;
  float scale_ = 1.0f;
  std::string versionInit_;
  LayerImage background_;
  LayerImage decorationRight_, decorationLeft_;
  ClientNetTask* requests_[kLastLoginMessage + 1] = {};  // by message number, kFirstLoginMessage to kLastLoginMessage
  ULONGLONG clickTime_ = 0;
  std::int32_t questionNumber_ = 0;
  std::string deviceId_;           // read at the first request
  std::string accountText_;        // the account of the last accepted reply
  std::string registeredAccount_;  // as looked up in the game's list
  bool accountExists_ = false;     // a registration said this computer has an account
  bool labelsAsText_ = false;      // the agreement labels are the edits 1060 and 1061, not images
  std::int64_t lastLoginTime_ = 0;
  bool loginSafeVerify_ = false;
  std::function<OpenTextHandOff(const std::string&)> sendOpenString_;
  std::vector<std::wstring> accounts_;
};
