#pragma once
// The About box of the system menu: icon, product name, version, OK.
#include "framework/dialog.h"

class CAboutDlg : public CDialog {
 public:
  explicit CAboutDlg(CWnd* parent = nullptr);
};
