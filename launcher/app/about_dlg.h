#pragma once
// The About box of the system menu: icon, product name, version, OK.
#include "framework/dialog.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);

 protected:
  // The caption, product name and OK button in the launcher's language (the
  // template's Chinese texts where the table has none).
  BOOL OnInitDialog() override;
};
