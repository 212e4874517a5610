#include "dialogs/custom_message_box_dlg.h"
#include "dialogs/dialogs_resource.h"
#include "dialogs/message_text.h"
#include "dialogs/ui_text_numbers.h"
#include "dialogs/ui_texts.h"
#include "dialogs/window_font.h"

BEGIN_MESSAGE_MAP(CustomMessageBoxDlg, CPopupBoxDlg)
    ON_WM_CTLCOLOR()
    ON_BN_CLICKED(IDC_MSGBOX_CONFIRM, OnConfirm)
    ON_BN_CLICKED(IDC_MSGBOX_CLOSE, OnCloseButton)
END_MESSAGE_MAP()

CustomMessageBoxDlg::CustomMessageBoxDlg(CWnd* parent, ConfirmAction confirm)
    : CPopupBoxDlg(IDD_CUSTOM_MESSAGE_BOX, parent), m_confirm(std::move(confirm)) {}

void CustomMessageBoxDlg::DoDataExchange(CDataExchange* dx) {
    CPopupBoxDlg::DoDataExchange(dx);
    DDX_Control(dx, IDC_MSGBOX_CLOSE, m_close);
    DDX_Control(dx, IDC_MSGBOX_MESSAGE, m_message);
    DDX_Control(dx, IDC_MSGBOX_TITLE, m_title);
    DDX_Control(dx, IDC_MSGBOX_CONFIRM, m_confirmButton);
}

BOOL CustomMessageBoxDlg::OnInitDialog() {
    CPopupBoxDlg::OnInitDialog();
    PrepareBackdrop();
    HFONT font = LauncherWindowFont();
    m_message.SetFont(font, FALSE);
    SetUpCloseButton(m_close);
    SetUpTitle(m_title, UiText(kTextNoticeTitle, L"提示"));

    CRect client;
    GetClientRect(&client);
    m_message.MoveWindow(40, 80, client.Width() - 80, kConfirmTop - 90, FALSE);
    m_message.SetWindowText(FillPlaceholder(UiText(kTextRegisteredPrompt, L"%s"), m_text).c_str());

    SetUpConfirmButton(m_confirmButton, UiText(kTextConfirm, L"确定"));

    MakeSeeThrough();
    return TRUE;
}

HBRUSH CustomMessageBoxDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type) {
    const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
    if (id == IDC_MSGBOX_MESSAGE) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(kMessageColour);
        return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
    }
    return CPopupBoxDlg::OnCtlColor(dc, control, type);
}

void CustomMessageBoxDlg::OnConfirm() {
    if (m_confirm) m_confirm();
    EndDialog(IDOK);
}

void CustomMessageBoxDlg::OnCloseButton() { EndDialog(IDCANCEL); }
