#pragma once
// CPebbletApp: prepares the launcher process (folder, log, thread pool,
// settings, texts, the engine's update-server list) and runs CPebbletDlg
// modally for the rest of the process; then shuts everything down.
#include <memory>

#include "framework/win_app.h"
#include "settings/launcher_settings.h"

class CImpIDispatch;

class CPebbletApp : public CWinApp {
 public:
  CPebbletApp();
  ~CPebbletApp() override;
  // Runs the whole launcher; answers FALSE, so the process ends with the
  // exit code of the quit message that ended the dialog.
  BOOL InitInstance() override;

  // The object the launcher's web pages reach as "window.external".
  CImpIDispatch* ExternalDispatch() const { return dispatch_.get(); }

 private:
  std::unique_ptr<CImpIDispatch> dispatch_;
  // Read at start-up; the windows and the engine's binding read them while
  // the process runs.
  LauncherSettings settings_;
};
