// CustomMessageBoxDlg: the notice box (title, message, confirm and close
// buttons) that the notice frame hosts over its background image.
#pragma once
#include <functional>
#include <string>
#include "dialogs/popup_box_dlg.h"

class CustomMessageBoxDlg : public CPopupBoxDlg {
 public:
  using ConfirmAction = std::function<bool()>;

  CustomMessageBoxDlg(CWnd* parent, ConfirmAction confirm);
  void SetText(const std::wstring& text) { text_ = text; }

  // Colours of the texts on the background image.
  static constexpr COLORREF kMessageColour = palette::kPopupText;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}  // Enter does nothing: only the buttons end the box
  void OnCancel() override { EndDialog(IDCANCEL); }

  HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT type);
  void OnConfirm();
  void OnCloseButton();

  DECLARE_MESSAGE_MAP()

 private:
  ConfirmAction confirm_;
  std::wstring text_;
  CButtonST close_;
  CSkinButton confirmButton_;
  CStatic message_;
  CStatic title_;
};
