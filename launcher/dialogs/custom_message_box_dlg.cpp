/*
 * A notice box built on CPopupBoxDlg: it binds four controls, styles them when the dialog opens,
 * and shows the registered prompt with text_ filled in. Text_ must be set before the dialog runs.
 * Confirm runs the optional action and ends with IDOK; the close button ends with IDCANCEL.
 */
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
    : CPopupBoxDlg(IDD_CUSTOM_MESSAGE_BOX, parent), confirm_(std::move(confirm)) {}

void CustomMessageBoxDlg::DoDataExchange(CDataExchange* dx) {
  CPopupBoxDlg::DoDataExchange(dx);
  DDX_Control(dx, IDC_MSGBOX_CLOSE, close_);
  DDX_Control(dx, IDC_MSGBOX_MESSAGE, message_);
  DDX_Control(dx, IDC_MSGBOX_TITLE, title_);
  DDX_Control(dx, IDC_MSGBOX_CONFIRM, confirmButton_);
}

BOOL CustomMessageBoxDlg::OnInitDialog() {
  // The base call runs DoDataExchange, so the control members are attached before they are styled
  // below.
  CPopupBoxDlg::OnInitDialog();
  PrepareBackdrop();
  HFONT font = LauncherWindowFont();
  message_.SetFont(font, FALSE);
  SetUpCloseButton(close_);
  SetUpTitle(title_, UiText(kTextNoticeTitle, L"提示"));

  CRect client;
  GetClientRect(&client);
  // Inset 40 on each side, from y 80 down to 10 above kConfirmTop (80 + kConfirmTop - 90).
  message_.MoveWindow(40, 80, client.Width() - 80, kConfirmTop - 90, FALSE);
  // With no table text, the fallback "%s" shows text_ alone.
  message_.SetWindowText(FillPlaceholder(UiText(kTextRegisteredPrompt, L"%s"), text_).c_str());

  SetUpConfirmButton(confirmButton_, UiText(kTextConfirm, L"确定"));

  MakeSeeThrough();
  return TRUE;
}

HBRUSH CustomMessageBoxDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type) {
  const int id = control != nullptr ? control->GetDlgCtrlID() : 0;
  if (id == IDC_MSGBOX_MESSAGE) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kMessageColour);
    // An unpainted background lets the backdrop show through behind the message.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CPopupBoxDlg::OnCtlColor(dc, control, type);
}

void CustomMessageBoxDlg::OnConfirm() {
  // An empty action only closes the box.
  if (confirm_) confirm_();
  EndDialog(IDOK);
}

void CustomMessageBoxDlg::OnCloseButton() { EndDialog(IDCANCEL); }
