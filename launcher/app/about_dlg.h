#pragma once
// The About box of the system menu: icon, product name, version, OK.
#include "framework/dialog.h"

class LauncherSettings;

class CAboutDlg : public CDialog {
 public:
  // The settings give the texts in the launcher's language.
  CAboutDlg(CWnd* parent, const LauncherSettings& settings);

 protected:
  // The caption, product name and OK button in the launcher's language (the
  // template's Chinese texts where the table has none).
  BOOL OnInitDialog() override;

 private:
  const LauncherSettings& settings_;
};
