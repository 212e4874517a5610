#include "window/launcher_layer.h"
#include <cstdlib>
#include "dialogs/input_box_style.h"
#include "dialogs/launcher_palette.h"
#include "dialogs/popup_images.h"
#include "dialogs/ui_scale_screen.h"
#include "dialogs/ui_texts.h"
#include "dialogs/window_font.h"
#include "handles/win_handles.h"
#include "services/client_net_task.h"
#include "services/net_pack_dispatcher.h"
#include "services/thread_globals.h"
#include "skin/render_manager.h"
#include "web/news_browser.h"
#include "window/font_file.h"
#include "window/image_buttons.h"
#include "window/launcher_layer_resource.h"
#include "window/login_layout.h"

static_assert(kNewsBrowserId == IDC_LAYER_BROWSER, "the news browser is control 1001");

namespace {

const UINT_PTR kNoticeTimer = 1;
// Delivers request replies while the splash dialog's engine timer does not
// run (the engine could not be loaded); the progress view stops it.
const UINT_PTR kReplyPumpTimer = 2;
const UINT kReplyPumpPeriod = 50;

const int kLanguageRussian = 11;

const wchar_t kFontFile[] = L"./pluginres/font/heiti.ttf";

// Languages whose agreement labels are texts (edits 1060 and 1061 with texts
// 5 and 4 in the player's language) instead of images. The label images are
// Chinese: only simplified (0) and traditional (2) Chinese readers get them,
// so that every other player can read what he agrees to.
bool LabelsAsText(int language) { return language != 0 && language != 2; }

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
    MapMessage(kMessageSignInPassword, [this](const NetPack* p) { return OnAuthReply(p); });
    MapMessage(kMessageSignInQuestion, [this](const NetPack* p) { return OnAuthReply(p); });
    MapMessage(kMessageRegister, [this](const NetPack* p) { return OnRegisterReply(p); });
    MapMessage(kMessageRegisterToken, [this](const NetPack* p) { return OnRegisterReply(p); });
    MapMessage(kMessageVersionFile, [this](const NetPack* p) { return OnVersionFile(p); });
    for (int id = kFirstReportMessage; id <= kLastReportMessage; ++id)
        MapMessage(id, [this](const NetPack* p) { return OnActionReportDone(p); });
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

void CLauncherLayer::DoDataExchange(CDataExchange* dx) {
    CSkinDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LAYER_MINIMIZE, m_minimize);
    DDX_Control(dx, IDC_LAYER_CLOSE, m_close);
    DDX_Control(dx, IDC_LAYER_PROGRESS, m_progress);
    DDX_Control(dx, IDC_LAYER_HOMEPAGE, m_homePage);
    DDX_Control(dx, IDC_LAYER_RECHARGE, m_recharge);
    DDX_Control(dx, IDC_LAYER_COMING, m_comingSoon);
    DDX_Control(dx, IDC_LAYER_SERVICE, m_service);
    DDX_Control(dx, IDC_LAYER_STATUS, m_status);
    DDX_Control(dx, IDC_LAYER_UNUSED, m_unused);
    DDX_Control(dx, IDC_LAYER_POLICY_OVERSEAS, m_policyOverseas);
    DDX_Control(dx, IDC_LAYER_ACCOUNT, m_account);
    DDX_Control(dx, IDC_LAYER_PASSWORD, m_password);
    DDX_Control(dx, IDC_LAYER_REMEMBER, m_remember);
    DDX_Control(dx, IDC_LAYER_AGREE, m_agree);
    DDX_Control(dx, IDC_LAYER_QUESTION, m_question);
    DDX_Control(dx, IDC_LAYER_SIGNIN, m_signIn);
    DDX_Control(dx, IDC_LAYER_REGISTER, m_register);
    DDX_Control(dx, IDC_LAYER_ANSWER, m_answer);
    DDX_Control(dx, IDC_LAYER_LABEL_MEMBER, m_labelMember);
    DDX_Control(dx, IDC_LAYER_LABEL_READ, m_labelRead);
    DDX_Control(dx, IDC_LAYER_POLICY_NORMAL, m_policyNormal);
    DDX_Control(dx, IDC_LAYER_POLICY_CHILD, m_policyChild);
    DDX_Control(dx, IDC_LAYER_POLICY_SERVER, m_policyServer);
    DDX_Control(dx, IDC_LAYER_LABEL_1050, m_label1050);
    DDX_Control(dx, IDC_LAYER_TO_QUESTION, m_toQuestion);
    DDX_Control(dx, IDC_LAYER_LABEL_1052, m_label1052);
    DDX_Control(dx, IDC_LAYER_LABEL_1053, m_label1053);
    DDX_Control(dx, IDC_LAYER_NOTICE, m_notice);
    DDX_Control(dx, IDC_LAYER_AGREE_TEXT, m_agreeText);
    DDX_Control(dx, IDC_LAYER_REMEMBER_TEXT, m_rememberText);
    DDX_Control(dx, IDC_LAYER_TO_PASSWORD, m_toPassword);
}

BOOL CLauncherLayer::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    FillTextSlots();
    m_fontSize = _wtoi(TextOf(kTextFontSize).c_str());
    if (m_fontSize <= 0) m_fontSize = 14;

    const LayerServices& services = GetLayerServices();
    m_devValue = services.devValue();
    const int language = UiLanguage();
    // The face is the font file's own family once the file is registered for
    // this process; without the file the system picks a face of the default
    // character set.
    std::wstring face = RegisterPrivateFontFile(kFontFile);
    if (face.empty()) face = kFontFile;
    CRenderManager::GetInstance()->AddFont(face.c_str(), m_fontSize, false, false, false,
                                           language == kLanguageRussian ? kLanguageRussian : 1);

    m_progress.Prepare();
    m_scale = ComputeUiScale();
    LoadBackgroundAndRequestVersion();

    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, kColourKey, 255, LWA_COLORKEY | LWA_ALPHA);

    SetUpWindowButtons();
    m_progress.ShowWindow(SW_HIDE);
    m_status.ShowWindow(SW_HIDE);
    SetUpSignInControls();
    SetUpAgreementLabels();
    // The news page of the edition, shown once it has loaded. Without control
    // containment (or without a browser on the system) its place stays empty
    // and the failure is logged.
    m_news.Open(this, NewsBrowserRect(), services.pageUrl(WebPageRole::kNews, services.isOverseas()));
    SetForegroundWindow();
    SetUpSignInButtons();

    ApplyLoginMode(true);
    m_remember.SetChecked(m_rememberAccount, TRUE);
    m_agree.SetChecked(m_agreementAccepted, TRUE);
    SetTimer(kReplyPumpTimer, kReplyPumpPeriod);
    Report("view", "-");
    return FALSE;  // ApplyLoginMode placed the focus
}

void CLauncherLayer::LoadBackgroundAndRequestVersion() {
    const LayerServices& services = GetLayerServices();
    const bool overseas = services.isOverseas();
    const wchar_t* background = L"./pluginres/start2.png";
    if (!overseas) {
        m_progress.SetBackgroundImage(L"progressBk1.png");
        m_progress.SetFillImage(L"progress1.png");
        background = L"./pluginres/start3.png";
    }
    // Shown through UpdateLayeredWindow, which wants premultiplied colours.
    if (m_background.Load(background, m_scale)) m_background.Premultiply();

    if (RequestSlot(kMessageVersionFile) != nullptr) return;
    const std::string url = services.versionFileUrl(overseas, m_devValue);
    if (url.empty()) return;
    RequestSlot(kMessageVersionFile) = new ClientNetTask(ClientNetTask::kGet, kMessageVersionFile, url);
    QueueOrRun(RequestSlot(kMessageVersionFile));
}

void CLauncherLayer::SetUpWindowButtons() {
    SetButtonImages(m_close, popup_images::kCloseHover, popup_images::kCloseNormal, popup_images::kClosePressed, false);
    SetButtonImages(m_minimize, L"./pluginres/min_o.png", L"./pluginres/min_n.png", L"./pluginres/min_d.png", false);
    m_close.SetWindowPos(nullptr, 910, 108, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_minimize.SetWindowPos(nullptr, 865, 108, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    SetButtonImages(m_homePage, TextOf(kTextHomeHoverImage), TextOf(kTextHomeNormalImage), TextOf(kTextHomePressedImage), false);
    SetButtonImages(m_service, TextOf(kTextServiceHoverImage), TextOf(kTextServiceNormalImage), TextOf(kTextServicePressedImage), false);
    m_homePage.SetWindowPos(nullptr, 380, 118, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_service.SetWindowPos(nullptr, 710, 118, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    SetCheckBoxImages(m_remember, input_box::kCheckBoxImage, input_box::kTickImage);
    SetCheckBoxImages(m_agree, input_box::kCheckBoxImage, input_box::kTickImage);
    LoadPremultiplied(m_decorationRight, L"./pluginres/img_input_decorate_1.png");
    LoadPremultiplied(m_decorationLeft, L"./pluginres/img_input_decorate_2.png");
}

void CLauncherLayer::SetUpSignInControls() {
    HFONT font = LauncherWindowFont();
    StyleInputComboBox(m_account, font);
    StyleInputComboBox(m_question, font);
    StyleInputEdit(m_password, font);
    StyleInputEdit(m_answer, font);
    // The read-only lines sit on the board without a frame.
    for (CSkinEdit* line : {static_cast<CSkinEdit*>(&m_notice), &m_agreeText, &m_rememberText}) {
        line->SetFont(font, FALSE);
        line->SetBackGroundColor(palette::kBoardColour);
        line->SetNormalText(line == &m_notice ? palette::kNoticeText : palette::kBoardText);
    }
    m_status.SetFont(font, FALSE);
    m_question.ResetContent();
    for (int number = kTextFirstQuestion; number <= kTextLastQuestion; ++number) m_question.AddString(TextOf(number).c_str());
    m_notice.SetReadOnly(TRUE);
}

void CLauncherLayer::SetUpAgreementLabels() {
    m_labelsAsText = LabelsAsText(UiLanguage());
    if (m_labelsAsText) {
        m_agreeText.SetReadOnly(TRUE);
        m_rememberText.SetReadOnly(TRUE);
        m_agreeText.SetWindowText(TextOf(kTextAgree).c_str());
        m_rememberText.SetWindowText(TextOf(kTextRemember).c_str());
        m_labelMember.ShowWindow(SW_HIDE);
        m_labelRead.ShowWindow(SW_HIDE);
        m_agreeText.ShowWindow(SW_SHOW);
        m_rememberText.ShowWindow(SW_SHOW);
    } else {
        SetButtonImage(m_labelMember, L"./pluginres/btn_member_acc_ch_h.png", false);
        SetButtonImage(m_labelRead, L"./pluginres/btn_did_read_ch_h.png", false);
        m_labelMember.ShowWindow(SW_SHOW);
        m_labelRead.ShowWindow(SW_SHOW);
        m_agreeText.ShowWindow(SW_HIDE);
        m_rememberText.ShowWindow(SW_HIDE);
    }
}

void CLauncherLayer::SetUpSignInButtons() {
    SetButtonImages(m_signIn, TextOf(kTextStartHoverImage), TextOf(kTextStartNormalImage), TextOf(kTextStartPressedImage), false);
    SetButtonImage(m_toQuestion, TextOf(kTextToQuestionImage), true);
    SetButtonImage(m_toPassword, TextOf(kTextToPasswordImage), true);
    SetButtonImage(m_policyNormal, Slot(kPolicyNormalSlot), true);
    SetButtonImage(m_policyChild, Slot(kPolicyChildSlot), true);
    SetButtonImage(m_policyServer, Slot(kPolicyServerSlot), true);
    SetButtonImages(m_register, TextOf(kTextRegisterHoverImage), TextOf(kTextRegisterNormalImage), TextOf(kTextRegisterHoverImage), true);
    if (GetLayerServices().isOverseas()) {
        SetButtonImage(m_policyOverseas, L"./pluginres/policy_img.png", true);
        m_policyOverseas.SetWindowPos(nullptr, 483, 607, 130, 23, SWP_NOZORDER | SWP_NOACTIVATE);
        m_policyOverseas.ShowWindow(SW_SHOW);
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
    dc->FillSolidRect(&client, kColourKey);
    return TRUE;
}

void CLauncherLayer::DrawClientArea(CDC* dc, int cx, int cy) {
    dc->FillSolidRect(0, 0, cx, cy, kColourKey);
    if (m_progressView) return;
    // The row decorations of the sign-in page: every row of the mode but the
    // question row in the password mode.
    struct Decoration {
        int row;
        const LayerImage* image;
    } decorations[] = {
        {kRowAccountLeft, &m_decorationLeft},   {kRowAccountRight, &m_decorationRight},
        {kRowQuestionLeft, &m_decorationLeft},  {kRowQuestionRight, &m_decorationRight},
        {kRowLastLeft, &m_decorationLeft},      {kRowLastRight, &m_decorationRight},
    };
    CDC source;
    if (!source.CreateCompatibleDC(dc)) return;
    for (const Decoration& d : decorations) {
        if (!HasLoginLayoutRow(m_mode, d.row) || d.image->IsNull()) continue;
        const LayoutRect r = LoginLayout(m_mode, d.row);
        SelectedObject selected(source, d.image->Handle());
        BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::AlphaBlend(*dc, r.x, r.y, r.width, r.height, source, 0, 0, d.image->Width(), d.image->Height(), blend);
    }
}

void CLauncherLayer::OnClose() {
    CWnd* parent = GetParent();
    if (parent != nullptr && parent->GetSafeHwnd() != nullptr) parent->PostMessage(WM_CLOSE);
}

HBRUSH CLauncherLayer::OnCtlColor(CDC* dc, CWnd* control, UINT type) {
    const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
    if (id == IDC_LAYER_STATUS || id == IDC_LAYER_LABEL_1050) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(id == IDC_LAYER_STATUS ? kStatusColour : RGB(255, 0, 0));
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CSkinDialog::OnCtlColor(dc, control, type);
}

void CLauncherLayer::OnTimer(UINT_PTR id) {
    if (id == kNoticeTimer) {
        m_notice.ShowWindow(SW_HIDE);
        KillTimer(kNoticeTimer);
    } else if (id == kReplyPumpTimer) {
        GetNetPackDispatcher().DispatchPending();
    }
}

void CLauncherLayer::OnDestroy() {
    KillTimer(kNoticeTimer);
    KillTimer(kReplyPumpTimer);
    CSkinDialog::OnDestroy();
}
