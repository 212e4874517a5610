#include "window/launcher_layer.h"
#include <cstdlib>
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

// Colours of the boxes drawn by code, matched to the art: the input field
// with its text and hints, and the board the read-only lines sit on.
const COLORREF kFieldColour = RGB(247, 241, 226);
const COLORREF kFieldText = RGB(60, 40, 20);
const COLORREF kHintText = RGB(150, 140, 120);
const COLORREF kBoardColour = RGB(22, 31, 56);
const COLORREF kLabelText = RGB(232, 224, 204);
const COLORREF kNoticeText = RGB(244, 204, 112);
const wchar_t kInputBoard[] = L"./pluginres/board_input.png";
const wchar_t kPullDown[] = L"./pluginres/icon_pulldown.png";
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
    MapMessage(5, [this](const NetPack* p) { return OnAuthReply(p); });
    MapMessage(6, [this](const NetPack* p) { return OnAuthReply(p); });
    MapMessage(7, [this](const NetPack* p) { return OnRegisterReply(p); });
    MapMessage(14, [this](const NetPack* p) { return OnRegisterReply(p); });
    MapMessage(8, [this](const NetPack* p) { return OnVersionFile(p); });
    for (int id = 9; id <= 13; ++id) MapMessage(id, [this](const NetPack* p) { return OnActionReportDone(p); });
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
    m_fontSize = _wtoi(TextOf(35).c_str());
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

    if (RequestSlot(8) != nullptr) return;
    const std::string url = services.versionFileUrl(overseas, m_devValue);
    if (url.empty()) return;
    RequestSlot(8) = new ClientNetTask(ClientNetTask::kGet, 8, url);
    QueueOrRun(RequestSlot(8));
}

void CLauncherLayer::SetUpWindowButtons() {
    SetButtonImages(m_close, L"./pluginres/quit_o.png", L"./pluginres/quit_n.png", L"./pluginres/quit_d.png", false);
    SetButtonImages(m_minimize, L"./pluginres/min_o.png", L"./pluginres/min_n.png", L"./pluginres/min_d.png", false);
    m_close.SetWindowPos(nullptr, 910, 108, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_minimize.SetWindowPos(nullptr, 865, 108, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    SetButtonImages(m_homePage, TextOf(22), TextOf(23), TextOf(24), false);
    SetButtonImages(m_service, TextOf(25), TextOf(26), TextOf(27), false);
    m_homePage.SetWindowPos(nullptr, 380, 118, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_service.SetWindowPos(nullptr, 710, 118, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    SetCheckBoxImages(m_remember, L"./pluginres/board_check.png", L"./pluginres/icon_tick_1.png");
    SetCheckBoxImages(m_agree, L"./pluginres/board_check.png", L"./pluginres/icon_tick_1.png");
    LoadPremultiplied(m_decorationRight, L"./pluginres/img_input_decorate_1.png");
    LoadPremultiplied(m_decorationLeft, L"./pluginres/img_input_decorate_2.png");
}

void CLauncherLayer::SkinComboBox(CSkinComboBox& combo, HFONT font) {
    RECT borders = {3, 3, 3, 3};
    combo.SetBgNormalPic(kInputBoard, &borders);
    combo.SetBgHotPic(kInputBoard, &borders);
    combo.SetArrowNormalPic(kPullDown);
    combo.SetArrowHotPic(kPullDown);
    combo.SetArrowPushedPic(kPullDown);
    combo.SetAllItemHeight(25);
    combo.SetFont(font, FALSE);
    combo.SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 25);
    combo.SetBackGroundColor(kFieldColour);
    combo.SetEditTextColor(kFieldText);
    if (CSkinComboBox_Edit* edit = combo.GetEditWnd()) {
        edit->SetNormalText(kFieldText);
        edit->SetDefText(kHintText);
    }
}

void CLauncherLayer::SkinInputEdit(CSkinEdit& edit, HFONT font) {
    RECT borders = {3, 3, 3, 3};
    edit.SetBackNormalImage(kInputBoard, &borders);
    edit.SetBackHotImage(kInputBoard, &borders);
    edit.SetFont(font, FALSE);
    edit.SetBackGroundColor(kFieldColour);
    edit.SetNormalText(kFieldText);
    edit.SetDefText(kHintText);
}

void CLauncherLayer::SetUpSignInControls() {
    HFONT font = LauncherWindowFont();
    SkinComboBox(m_account, font);
    SkinComboBox(m_question, font);
    SkinInputEdit(m_password, font);
    SkinInputEdit(m_answer, font);
    // The read-only lines sit on the board without a frame.
    for (CSkinEdit* line : {static_cast<CSkinEdit*>(&m_notice), &m_agreeText, &m_rememberText}) {
        line->SetFont(font, FALSE);
        line->SetBackGroundColor(kBoardColour);
        line->SetNormalText(line == &m_notice ? kNoticeText : kLabelText);
    }
    m_status.SetFont(font, FALSE);
    m_question.ResetContent();
    for (int number = 10; number <= 15; ++number) m_question.AddString(TextOf(number).c_str());
    m_notice.SetReadOnly(TRUE);
}

void CLauncherLayer::SetUpAgreementLabels() {
    m_labelsAsText = LabelsAsText(UiLanguage());
    if (m_labelsAsText) {
        m_agreeText.SetReadOnly(TRUE);
        m_rememberText.SetReadOnly(TRUE);
        m_agreeText.SetWindowText(TextOf(5).c_str());
        m_rememberText.SetWindowText(TextOf(4).c_str());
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
    SetButtonImages(m_signIn, TextOf(19), TextOf(34), TextOf(33), false);
    SetButtonImage(m_toQuestion, TextOf(3), true);
    SetButtonImage(m_toPassword, TextOf(9), true);
    SetButtonImage(m_policyNormal, Slot(35), true);
    SetButtonImage(m_policyChild, Slot(36), true);
    SetButtonImage(m_policyServer, Slot(37), true);
    SetButtonImages(m_register, TextOf(21), TextOf(20), TextOf(21), true);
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
