#include "dialogs/custom_message_box_dlg.h"
#include <algorithm>
#include "dialogs/dialogs_resource.h"
#include "dialogs/layer_image.h"
#include "dialogs/message_text.h"
#include "dialogs/popup_images.h"
#include "dialogs/ui_texts.h"
#include "dialogs/window_font.h"
#include "handles/win_handles.h"

namespace {

const int kTextTitle = 36;
const int kTextMessage = 37;
const int kTextConfirm = 38;
const int kLanguageRussian = 11;

const POINT kClosePosition = {491, 13};
const RECT kConfirmPlace = {196, 211, 196 + 147, 211 + 54};
const COLORREF kConfirmTextColour = RGB(255, 253, 241);

}  // namespace

BEGIN_MESSAGE_MAP(CustomMessageBoxDlg, CSkinDialog)
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_MSGBOX_CONFIRM, OnConfirm)
    ON_BN_CLICKED(IDC_MSGBOX_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CustomMessageBoxDlg::CustomMessageBoxDlg(CWnd* parent, ConfirmAction confirm)
    : CSkinDialog(IDD_CUSTOM_MESSAGE_BOX, parent), m_confirm(std::move(confirm)) {}

void CustomMessageBoxDlg::DoDataExchange(CDataExchange* dx) {
    CSkinDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_MSGBOX_CLOSE, m_close);
    DDX_Control(dx, IDC_MSGBOX_MESSAGE, m_message);
    DDX_Control(dx, IDC_MSGBOX_TITLE, m_title);
    DDX_Control(dx, IDC_MSGBOX_CONFIRM, m_confirmButton);
}

BOOL CustomMessageBoxDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    PlaceOverParent();
    MakeBackdrop();

    HFONT font = LauncherWindowFont();
    for (CWnd* control : {static_cast<CWnd*>(&m_message), static_cast<CWnd*>(&m_title)}) control->SetFont(font, FALSE);

    LayerImage hover, normal, pressed;
    LoadPremultiplied(hover, popup_images::kCloseHover);
    LoadPremultiplied(normal, popup_images::kCloseNormal);
    LoadPremultiplied(pressed, popup_images::kClosePressed);
    m_close.SetImages(hover.Handle(), 0, normal.Handle(), 0, pressed.Handle(), 0);
    m_close.FitToImage();
    m_close.SetWindowPos(nullptr, kClosePosition.x, kClosePosition.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    CRect client;
    GetClientRect(&client);
    m_title.MoveWindow(60, 8, client.Width() - 120, 46, FALSE);  // centred in the title band
    m_title.SetWindowText(UiText(kTextTitle, L"提示").c_str());
    m_message.MoveWindow(40, 80, client.Width() - 80, kConfirmPlace.top - 90, FALSE);
    m_message.SetWindowText(FillPlaceholder(UiText(kTextMessage, L"%s"), m_text).c_str());

    m_confirmButton.SetBackImage(popup_images::kConfirmNormal, popup_images::kConfirmHover,
                                 popup_images::kConfirmPressed, popup_images::kConfirmFocus);
    m_confirmButton.MoveWindow(kConfirmPlace.left, kConfirmPlace.top, kConfirmPlace.right - kConfirmPlace.left,
                               kConfirmPlace.bottom - kConfirmPlace.top, FALSE);
    m_confirmButton.SetWindowText(UiText(kTextConfirm, L"确定").c_str());
    LOGFONTW description = {};
    ::GetObjectW(font, sizeof(description), &description);
    description.lfHeight = -(UiLanguage() == kLanguageRussian ? 15 : 25);
    m_buttonFont.CreateFontIndirect(&description);
    m_confirmButton.SetFont(m_buttonFont.GetSafeHandle() != nullptr ? static_cast<HFONT>(m_buttonFont) : font, FALSE);
    m_confirmButton.SetTextColor(kConfirmTextColour);
    m_confirmButton.SetParentBack(GetBackDC());

    ModifyStyleEx(0, WS_EX_LAYERED);
    ::SetLayeredWindowAttributes(m_hWnd, kSeeThrough, 255, LWA_COLORKEY | LWA_ALPHA);
    return TRUE;
}

void CustomMessageBoxDlg::PlaceOverParent() {
    CWnd* parent = m_pParentWnd;
    if (parent != nullptr && parent->IsWindow()) {
        CRect frame;
        parent->GetWindowRect(&frame);
        SetWindowPos(nullptr, frame.left, frame.top, frame.Width(), frame.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        CenterWindow();
    }
}

void CustomMessageBoxDlg::MakeBackdrop() {
    CRect client;
    GetClientRect(&client);
    void* bits = nullptr;
    if (!m_backdrop.CreateDIB32(client.Width(), client.Height(), &bits) || bits == nullptr) return;
    DWORD* pixels = static_cast<DWORD*>(bits);
    const DWORD seeThrough = (GetRValue(kSeeThrough) << 16) | (GetGValue(kSeeThrough) << 8) | GetBValue(kSeeThrough);
    std::fill(pixels, pixels + static_cast<size_t>(client.Width()) * client.Height(), seeThrough);
    // The frame draws the image's soft edges with their alpha; the box takes
    // over only the opaque pixels, so its texts sit on the real image.
    LayerImage image;
    if (!image.Load(popup_images::kBackground)) return;
    const int w = std::min(image.Width(), client.Width()), h = std::min(image.Height(), client.Height());
    for (int y = 0; y < h; ++y) {
        const DWORD* source = reinterpret_cast<const DWORD*>(image.Bits() + static_cast<size_t>(y) * image.Pitch());
        DWORD* target = pixels + static_cast<size_t>(y) * client.Width();
        for (int x = 0; x < w; ++x)
            if ((source[x] >> 24) == 0xFF) target[x] = source[x] & 0x00FFFFFF;
    }
}

void CustomMessageBoxDlg::DrawClientArea(CDC* dc, int cx, int cy) {
    if (m_backdrop.GetSafeHandle() == nullptr) {
        dc->FillSolidRect(0, 0, cx, cy, kSeeThrough);
        return;
    }
    CDC source;
    if (!source.CreateCompatibleDC(dc)) return;
    SelectedObject selected(source, m_backdrop);
    dc->FillSolidRect(0, 0, cx, cy, kSeeThrough);
    dc->BitBlt(0, 0, cx, cy, &source, 0, 0, SRCCOPY);
}

HBRUSH CustomMessageBoxDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type) {
    const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
    if (id == IDC_MSGBOX_MESSAGE || id == IDC_MSGBOX_TITLE) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(id == IDC_MSGBOX_MESSAGE ? kMessageColour : kTitleColour);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CSkinDialog::OnCtlColor(dc, control, type);
}

void CustomMessageBoxDlg::OnConfirm() {
    if (m_confirm) m_confirm();
    EndDialog(IDOK);
}

void CustomMessageBoxDlg::OnCloseButton() { EndDialog(IDCANCEL); }
