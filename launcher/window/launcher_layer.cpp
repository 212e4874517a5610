/*
 * Runs the launcher's sign-in window, a skinned dialog made transparent by a colour key. The
 * constructor maps reply message ids to handlers and registers with the net pack dispatcher;
 * OnInitDialog fills the texts, registers the font, loads the background, asks for the version
 * file and then sets up buttons, inputs, agreement labels and the news browser. Replies are handed
 * out by DispatchPending on a 50 ms timer, and the destructor unregisters before the render
 * manager's images are cleared.
 */
#include "window/launcher_layer.h"
#include <cstdlib>
#include "dialogs/input_box_style.h"
#include "dialogs/launcher_palette.h"
#include "dialogs/popup_images.h"
#include "dialogs/ui_scale_screen.h"
#include "dialogs/ui_texts.h"
#include "dialogs/window_font.h"
#include "handles/win_handles.h"
#include "services/net/client_net_task.h"
#include "services/net/net_pack_dispatcher.h"
#include "services/threads/thread_globals.h"
#include "settings/language.h"
#include "skin/render_manager.h"
#include "web/news_browser.h"
#include "dialogs/font_file.h"
#include "window/image_buttons.h"
#include "window/launcher_layer_resource.h"
#include "window/login_layout.h"

// The browser is created as a control of this dialog, so its id must match the one the dialog
// resource uses.
static_assert(kNewsBrowserId == IDC_LAYER_BROWSER, "the news browser is control 1001");

namespace {

const UINT_PTR kNoticeTimer = 1;
// Delivers request replies while the splash dialog's engine timer does not
// run (the engine could not be loaded); the progress view stops it.
const UINT_PTR kReplyPumpTimer = 2;
// Replies are polled every 50 milliseconds on the window's own thread.
const UINT kReplyPumpPeriod = 50;

// Relative to the working directory; OnInitDialog registers it privately for this process.
const wchar_t kFontFile[] = L"./pluginres/font/heiti.ttf";

// Where the window's buttons sit (their top-left corners, in the window's
// own pixels): close and minimize on the title strip, the home page and
// service buttons under it.
constexpr POINT kCloseButtonAt = {910, 108};
constexpr POINT kMinimizeButtonAt = {865, 108};
constexpr POINT kHomePageButtonAt = {380, 118};
constexpr POINT kServiceButtonAt = {710, 118};

// Languages whose agreement labels are texts (edits 1060 and 1061 with texts
// 5 and 4 in the player's language) instead of images. The label images are
// Chinese: only simplified and traditional Chinese readers get them, so that
// every other player can read what he agrees to.
bool LabelsAsText(int language) {
  return language != kLanguageSimplifiedChinese && language != kLanguageTraditionalChinese;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLauncherLayer, CSkinDialog)
  ON_WM_ERASEBKGND()
  ON_WM_CLOSE()
  ON_WM_CTLCOLOR()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_LAYER_CLOSE, OnCloseButton)
  ON_BN_CLICKED(IDC_LAYER_MINIMIZE, OnMinimizeButton)
  ON_BN_CLICKED(IDC_LAYER_HOMEPAGE, OnHomePage)
  ON_BN_CLICKED(IDC_LAYER_SERVICE, OnCustomerService)
  ON_BN_CLICKED(IDC_LAYER_RECHARGE, OnRecharge)
  ON_BN_CLICKED(IDC_LAYER_COMING, OnComingSoon)
  ON_BN_CLICKED(IDC_LAYER_POLICY_NORMAL, OnUserAgreement)
  ON_BN_CLICKED(IDC_LAYER_POLICY_CHILD, OnChildrenAgreement)
  ON_BN_CLICKED(IDC_LAYER_POLICY_SERVER, OnLicenceAgreement)
  ON_BN_CLICKED(IDC_LAYER_POLICY_OVERSEAS, OnOverseasAgreement)
  ON_BN_CLICKED(IDC_LAYER_REMEMBER, OnRememberToggled)
  ON_BN_CLICKED(IDC_LAYER_AGREE, OnAgreementToggled)
  ON_BN_CLICKED(IDC_LAYER_TO_QUESTION, OnQuestionMode)
  ON_BN_CLICKED(IDC_LAYER_TO_PASSWORD, OnPasswordMode)
  ON_BN_CLICKED(IDC_LAYER_SIGNIN, OnSignIn)
  ON_BN_CLICKED(IDC_LAYER_REGISTER, OnRegister)
  ON_CONTROL(CBN_SETFOCUS, IDC_LAYER_ACCOUNT, OnAccountFocus)
  ON_CBN_DROPDOWN(IDC_LAYER_ACCOUNT, OnAccountDropDown)
  ON_CONTROL(CBN_SETFOCUS, IDC_LAYER_QUESTION, OnQuestionFocus)
  ON_MESSAGE(kOpenNoticeMessage, OnOpenNoticeMessage)
END_MESSAGE_MAP()

CLauncherLayer::CLauncherLayer(CWnd* parent) : CSkinDialog(IDD_LAUNCHER_LAYER, parent) {
  // Both sign-in modes share one reply handler, as do the two register requests.
  MapMessage(kMessageSignInPassword, [this](const NetPack* p) { return OnAuthReply(p); });
  MapMessage(kMessageSignInQuestion, [this](const NetPack* p) { return OnAuthReply(p); });
  MapMessage(kMessageRegister, [this](const NetPack* p) { return OnRegisterReply(p); });
  MapMessage(kMessageRegisterToken, [this](const NetPack* p) { return OnRegisterReply(p); });
  MapMessage(kMessageVersionFile, [this](const NetPack* p) { return OnVersionFile(p); });
  // Every id in the report range, both ends included, goes to the same handler.
  for (int id = kFirstReportMessage; id <= kLastReportMessage; ++id)
    MapMessage(id, [this](const NetPack* p) { return OnActionReportDone(p); });
  // Paired with RemoveHandler in the destructor.
  GetNetPackDispatcher().AddHandler(this);
}

CLauncherLayer::~CLauncherLayer() {
  GetNetPackDispatcher().RemoveHandler(this);
  // Requests still held here at exit are left to the pool's shutdown: it
  // deletes the items it discards, and an item it still runs must not be
  // freed under it. The process ends right after.
  CRenderManager::GetInstance()->ClearImage();
}

BOOL CLauncherLayer::Create(CWnd* parent) { return CSkinDialog::Create(IDD_LAUNCHER_LAYER, parent); }

// Binds each member control to its dialog item; every member listed must exist as an item of
// IDD_LAUNCHER_LAYER for the binding to succeed.
void CLauncherLayer::DoDataExchange(CDataExchange* dx) {
  CSkinDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_LAYER_MINIMIZE, minimize_);
  DDX_Control(dx, IDC_LAYER_CLOSE, close_);
  DDX_Control(dx, IDC_LAYER_PROGRESS, progress_);
  DDX_Control(dx, IDC_LAYER_HOMEPAGE, homePage_);
  DDX_Control(dx, IDC_LAYER_RECHARGE, recharge_);
  DDX_Control(dx, IDC_LAYER_COMING, comingSoon_);
  DDX_Control(dx, IDC_LAYER_SERVICE, service_);
  DDX_Control(dx, IDC_LAYER_STATUS, status_);
  DDX_Control(dx, IDC_LAYER_UNUSED, unused_);
  DDX_Control(dx, IDC_LAYER_POLICY_OVERSEAS, policyOverseas_);
  DDX_Control(dx, IDC_LAYER_ACCOUNT, account_);
  DDX_Control(dx, IDC_LAYER_PASSWORD, password_);
  DDX_Control(dx, IDC_LAYER_REMEMBER, remember_);
  DDX_Control(dx, IDC_LAYER_AGREE, agree_);
  DDX_Control(dx, IDC_LAYER_QUESTION, question_);
  DDX_Control(dx, IDC_LAYER_SIGNIN, signIn_);
  DDX_Control(dx, IDC_LAYER_REGISTER, register_);
  DDX_Control(dx, IDC_LAYER_ANSWER, answer_);
  DDX_Control(dx, IDC_LAYER_LABEL_MEMBER, labelMember_);
  DDX_Control(dx, IDC_LAYER_LABEL_READ, labelRead_);
  DDX_Control(dx, IDC_LAYER_POLICY_NORMAL, policyNormal_);
  DDX_Control(dx, IDC_LAYER_POLICY_CHILD, policyChild_);
  DDX_Control(dx, IDC_LAYER_POLICY_SERVER, policyServer_);
  DDX_Control(dx, IDC_LAYER_LABEL_1050, label1050_);
  DDX_Control(dx, IDC_LAYER_TO_QUESTION, toQuestion_);
  DDX_Control(dx, IDC_LAYER_LABEL_1052, label1052_);
  DDX_Control(dx, IDC_LAYER_LABEL_1053, label1053_);
  DDX_Control(dx, IDC_LAYER_NOTICE, notice_);
  DDX_Control(dx, IDC_LAYER_AGREE_TEXT, agreeText_);
  DDX_Control(dx, IDC_LAYER_REMEMBER_TEXT, rememberText_);
  DDX_Control(dx, IDC_LAYER_TO_PASSWORD, toPassword_);
}

BOOL CLauncherLayer::OnInitDialog() {
  CSkinDialog::OnInitDialog();
  FillTextSlots();
  // _wtoi gives 0 for a missing or non-numeric text, and that or a negative size falls back to 14;
  // e.g. "16" gives 16, "big" gives 14.
  fontSize_ = _wtoi(TextOf(kTextFontSize).c_str());
  if (fontSize_ <= 0) fontSize_ = 14;

  const LayerServices& services = GetLayerServices();
  devValue_ = services.devValue();
  const int language = UiLanguage();
  // The face is the font file's own family once the file is registered for
  // this process; without the file the system picks a face of the default
  // character set.
  std::wstring face = RegisterPrivateFontFile(kFontFile);
  if (face.empty()) face = kFontFile;
  // Only Russian is passed as its own language for the font; every other language is passed as
  // English.
  CRenderManager::GetInstance()->AddFont(face.c_str(), fontSize_, false, false, false,
                                         language == kLanguageRussian ? kLanguageRussian : kLanguageEnglish);

  progress_.Prepare();
  // The scale is computed before the background loads, because the image is loaded at that scale.
  scale_ = ComputeUiScale();
  LoadBackgroundAndRequestVersion();

  // The layered style lets the next call make kColourKey pixels transparent while everything else
  // stays fully opaque (alpha 255).
  ModifyStyleEx(0, WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(m_hWnd, kColourKey, 255, LWA_COLORKEY | LWA_ALPHA);

  SetUpWindowButtons();
  // The progress bar and status line start hidden, since the sign-in view comes first.
  progress_.ShowWindow(SW_HIDE);
  status_.ShowWindow(SW_HIDE);
  SetUpSignInControls();
  SetUpAgreementLabels();
  // The news page of the edition, shown once it has loaded. Without control
  // containment (or without a browser on the system) its place stays empty
  // and the failure is logged.
  news_.Open(this, NewsBrowserRect(), services.pageUrl(WebPageRole::kNews, services.isOverseas()));
  SetForegroundWindow();
  SetUpSignInButtons();

  ApplyLoginMode(true);
  remember_.SetChecked(rememberAccount_, TRUE);
  agree_.SetChecked(agreementAccepted_, TRUE);
  SetTimer(kReplyPumpTimer, kReplyPumpPeriod);
  Report("view", "-");
  return FALSE;  // ApplyLoginMode placed the focus
}

void CLauncherLayer::LoadBackgroundAndRequestVersion() {
  const LayerServices& services = GetLayerServices();
  const bool overseas = services.isOverseas();
  const wchar_t* background = L"./pluginres/start2.png";
  // The overseas edition keeps start2 and the default progress images; the home edition switches
  // to start3 and its own progress images.
  if (!overseas) {
    progress_.SetBackgroundImage(L"progressBk1.png");
    progress_.SetFillImage(L"progress1.png");
    background = L"./pluginres/start3.png";
  }
  // Shown through UpdateLayeredWindow, which wants premultiplied colours.
  if (background_.Load(background, scale_)) background_.Premultiply();

  // A version request already held in the slot is not made again, so a second call sends nothing.
  if (RequestSlot(kMessageVersionFile) != nullptr) return;
  const std::string url = services.versionFileUrl(overseas, devValue_);
  // An empty URL from the services means no version file is requested.
  if (url.empty()) return;
  RequestSlot(kMessageVersionFile) = new ClientNetTask(ClientNetTask::kGet, kMessageVersionFile, url);
  QueueOrRun(RequestSlot(kMessageVersionFile));
}

void CLauncherLayer::SetUpWindowButtons() {
  SetButtonImages(close_, popup_images::kCloseHover, popup_images::kCloseNormal, popup_images::kClosePressed, false);
  SetButtonImages(minimize_, L"./pluginres/min_o.png", L"./pluginres/min_n.png", L"./pluginres/min_d.png", false);
  // The size comes from the image that SetButtonImages fitted, so only the position is set here.
  close_.SetWindowPos(nullptr, kCloseButtonAt.x, kCloseButtonAt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  minimize_.SetWindowPos(nullptr, kMinimizeButtonAt.x, kMinimizeButtonAt.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  // The home and service images are named by the text table, so each language can have its own.
  SetButtonImages(homePage_, TextOf(kTextHomeHoverImage), TextOf(kTextHomeNormalImage), TextOf(kTextHomePressedImage),
                  false);
  SetButtonImages(service_, TextOf(kTextServiceHoverImage), TextOf(kTextServiceNormalImage),
                  TextOf(kTextServicePressedImage), false);
  homePage_.SetWindowPos(nullptr, kHomePageButtonAt.x, kHomePageButtonAt.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  service_.SetWindowPos(nullptr, kServiceButtonAt.x, kServiceButtonAt.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  SetCheckBoxImages(remember_, input_box::kCheckBoxImage, input_box::kTickImage);
  SetCheckBoxImages(agree_, input_box::kCheckBoxImage, input_box::kTickImage);
  // Drawn by DrawClientArea beside the input rows; a failed load leaves the image null, and
  // DrawClientArea skips it.
  LoadPremultiplied(decorationRight_, L"./pluginres/img_input_decorate_1.png");
  LoadPremultiplied(decorationLeft_, L"./pluginres/img_input_decorate_2.png");
}

void CLauncherLayer::SetUpSignInControls() {
  HFONT font = LauncherWindowFont();
  StyleInputComboBox(account_, font);
  StyleInputComboBox(question_, font);
  StyleInputEdit(password_, font);
  StyleInputEdit(answer_, font);
  // The read-only lines sit on the board without a frame.
  for (CSkinEdit* line : {static_cast<CSkinEdit*>(&notice_), &agreeText_, &rememberText_}) {
    line->SetFont(font, FALSE);
    line->SetBackGroundColor(palette::kBoardColour);
    line->SetNormalText(line == &notice_ ? palette::kNoticeText : palette::kBoardText);
  }
  status_.SetFont(font, FALSE);
  question_.ResetContent();
  // The question list is refilled from the numbered texts, both ends included; clearing it first
  // keeps a second call from doubling the list.
  for (int number = kTextFirstQuestion; number <= kTextLastQuestion; ++number)
    question_.AddString(TextOf(number).c_str());
  notice_.SetReadOnly(TRUE);
}

void CLauncherLayer::SetUpAgreementLabels() {
  labelsAsText_ = LabelsAsText(UiLanguage());
  // The text labels and the image labels are shown as exclusive pairs: one pair visible, the other
  // hidden.
  if (labelsAsText_) {
    agreeText_.SetReadOnly(TRUE);
    rememberText_.SetReadOnly(TRUE);
    agreeText_.SetWindowText(TextOf(kTextAgree).c_str());
    rememberText_.SetWindowText(TextOf(kTextRemember).c_str());
    labelMember_.ShowWindow(SW_HIDE);
    labelRead_.ShowWindow(SW_HIDE);
    agreeText_.ShowWindow(SW_SHOW);
    rememberText_.ShowWindow(SW_SHOW);
  } else {
    SetButtonImage(labelMember_, L"./pluginres/btn_member_acc_ch_h.png", false);
    SetButtonImage(labelRead_, L"./pluginres/btn_did_read_ch_h.png", false);
    labelMember_.ShowWindow(SW_SHOW);
    labelRead_.ShowWindow(SW_SHOW);
    agreeText_.ShowWindow(SW_HIDE);
    rememberText_.ShowWindow(SW_HIDE);
  }
}

void CLauncherLayer::SetUpSignInButtons() {
  SetButtonImages(signIn_, TextOf(kTextStartHoverImage), TextOf(kTextStartNormalImage), TextOf(kTextStartPressedImage),
                  false);
  // The mode switches and agreement links show the hand cursor; the start button does not.
  SetButtonImage(toQuestion_, TextOf(kTextToQuestionImage), true);
  SetButtonImage(toPassword_, TextOf(kTextToPasswordImage), true);
  SetButtonImage(policyNormal_, Slot(kPolicyNormalSlot), true);
  SetButtonImage(policyChild_, Slot(kPolicyChildSlot), true);
  SetButtonImage(policyServer_, Slot(kPolicyServerSlot), true);
  // The register button's pressed state reuses its hover image.
  SetButtonImages(register_, TextOf(kTextRegisterHoverImage), TextOf(kTextRegisterNormalImage),
                  TextOf(kTextRegisterHoverImage), true);
  // The overseas agreement button is only placed, sized and shown in the overseas edition;
  // otherwise it stays as the dialog created it.
  if (GetLayerServices().isOverseas()) {
    SetButtonImage(policyOverseas_, L"./pluginres/policy_img.png", true);
    policyOverseas_.SetWindowPos(nullptr, 483, 607, 130, 23, SWP_NOZORDER | SWP_NOACTIVATE);
    policyOverseas_.ShowWindow(SW_SHOW);
  }
}

BOOL CLauncherLayer::PreTranslateMessage(MSG* msg) {
  // Only Tab moves between the controls; Enter and Escape do nothing.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB) return CSkinDialog::PreTranslateMessage(msg);
  return FALSE;
}

BOOL CLauncherLayer::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  // Filling with the colour key makes the whole background transparent through the layered
  // window's key.
  dc->FillSolidRect(&client, kColourKey);
  return TRUE;
}

void CLauncherLayer::DrawClientArea(CDC* dc, int cx, int cy) {
  dc->FillSolidRect(0, 0, cx, cy, kColourKey);
  // The progress view draws only the key colour, with no decorations.
  if (inProgressView_) return;
  // The row decorations of the sign-in page: every row of the mode but the
  // question row in the password mode.
  struct Decoration {
    int row;
    const LayerImage* image;
  } decorations[] = {
      {kRowAccountLeft, &decorationLeft_},  {kRowAccountRight, &decorationRight_},
      {kRowQuestionLeft, &decorationLeft_}, {kRowQuestionRight, &decorationRight_},
      {kRowLastLeft, &decorationLeft_},     {kRowLastRight, &decorationRight_},
  };
  CDC source;
  // Without a memory DC nothing is drawn beyond the key fill.
  if (!source.CreateCompatibleDC(dc)) return;
  for (const Decoration& d : decorations) {
    // A row the current mode lacks, or an image that failed to load, is skipped.
    if (!HasLoginLayoutRow(mode_, d.row) || d.image->IsNull()) continue;
    const LayoutRect r = LoginLayout(mode_, d.row);
    SelectedObject selected(source, d.image->Handle());
    // AC_SRC_ALPHA uses each pixel's own alpha, which needs the premultiplied colours the images
    // were loaded with; each image is stretched to its row's rectangle.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    ::AlphaBlend(*dc, r.x, r.y, r.width, r.height, source, 0, 0, d.image->width(), d.image->height(), blend);
  }
}

void CLauncherLayer::OnClose() {
  // Closing only posts a close request to the parent; without a live parent window this window
  // stays open.
  CWnd* parent = GetParent();
  if (parent != nullptr && parent->GetSafeHwnd() != nullptr) parent->PostMessage(WM_CLOSE);
}

HBRUSH CLauncherLayer::OnCtlColor(CDC* dc, CWnd* control, UINT type) {
  const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
  // The status line and label 1050 draw transparently over the board, the label in red; other
  // controls get the dialog's colours.
  if (id == IDC_LAYER_STATUS || id == IDC_LAYER_LABEL_1050) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(id == IDC_LAYER_STATUS ? kStatusColour : RGB(255, 0, 0));
    // A stock brush is returned, so there is nothing to free.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CSkinDialog::OnCtlColor(dc, control, type);
}

void CLauncherLayer::OnTimer(UINT_PTR id) {
  if (id == kNoticeTimer) {
    notice_.ShowWindow(SW_HIDE);
    // The notice timer fires once: its first tick hides the notice and stops the timer.
    KillTimer(kNoticeTimer);
  } else if (id == kReplyPumpTimer) {
    // Each tick hands the replies queued since the last tick to their handlers on this thread.
    GetNetPackDispatcher().DispatchPending();
  }
}

void CLauncherLayer::OnDestroy() {
  // Both timers are stopped before the base class destroys the window.
  KillTimer(kNoticeTimer);
  KillTimer(kReplyPumpTimer);
  CSkinDialog::OnDestroy();
}
