#include "app/pebblet_app.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <utility>

#include "app/pebblet_dlg.h"
#include "app/program_folder.h"
#include "services/net/transfer_cancellation.h"
#include "services/net/http_transfer.h"
#include "services/log/logger.h"
#include "services/threads/queued_thread_pool.h"
#include "services/threads/thread_globals.h"
#include "settings/endpoints.h"
#include "settings/launcher_settings.h"
#include "settings/profile_store.h"
#include "settings/server_list.h"
#include "skin/image_cache.h"
#include "stats/report_manager.h"
#include "handles/com_handles.h"
#include "web/custom_occ_manager.h"
#include "web/external_dispatch.h"
#include "window/launcher_binding.h"

namespace {

// How long shutdown waits for the pools once their transfers were cancelled
// (a cancelled transfer ends within 50 ms).
constexpr unsigned kPoolDrainMs = 1000;
// How long the statistics records still being posted get before their
// transfers are cancelled (the last click, "Close" for one, is sent just
// before the launcher ends; a service that answers takes far less). A record
// not sent by then is lost, as a failed post is.
constexpr DWORD kStatisticsGraceMs = 1000;

// Waits up to timeoutMs until no statistics record is in flight.
void WaitForStatistics(DWORD timeoutMs) {
  ReportManager& reports = ReportManager::Get();
  const DWORD start = GetTickCount();
  while (reports.InFlight() != 0 && GetTickCount() - start < timeoutMs) Sleep(10);
}

}  // namespace

CPebbletApp::CPebbletApp() : CWinApp(L"Pebblet") {}

CPebbletApp::~CPebbletApp() = default;

BOOL CPebbletApp::InitInstance() {
  // Every relative path below (the log, "./configbase.ini", the text table,
  // the images, the engine's files) is relative to the game folder, so it
  // becomes the current folder before anything is read.
  const bool inProgramFolder = EnterProgramFolder();

  auto logger = std::make_unique<DefaultLogger>();
  logger->set_threshold(kLauncherLogThreshold);
  logger->Open(kLauncherLogFile, false);
  if (!inProgramFolder) logger->Log("could not enter the program folder", kLogError);
  // The engine's texts arrive in this code page (936, GBK, on the target systems).
  logger->Log("ANSI code page " + std::to_string(GetACP()), kLogStandard);

  InstallWin32ThreadFactories();
  FQueuedThreadPoolWin pool;
  if (pool.Create(kApplicationPoolThreads, 0, kApplicationPoolStack) == 1) {
    GThreadPool = &pool;
  } else {
    logger->Log("the application thread pool could not be created; requests run on the window thread", kLogError);
  }

  // The object the web pages reach as "window.external", carried to the
  // login window's news browser by the control container's sites.
  dispatch_ = std::make_unique<CImpIDispatch>();
  OleApartment ole;
  if (!ole.ok()) logger->Log("OLE could not be initialised; the news page stays empty", kLogWarning);
  CCustomOccManager occ(dispatch_.get());
  AfxEnableControlContainer(&occ);

  INITCOMMONCONTROLSEX controls = {sizeof(controls), 0xFF};
  InitCommonControlsEx(&controls);
  CWinApp::InitInstance();

  ProfileStore& store = SystemProfileStore();
  ReadLauncherSettings(store, &settings_);
  BindLoginWindowToLauncher(settings_);

  // The engine's update servers, from the settings service.
  FetchServerList(store, settings_.apiid());

  auto dialog = std::make_unique<CPebbletDlg>(nullptr, settings_, std::string(), std::string(), std::string());
  m_pMainWnd = dialog.get();
  dispatch_->SetMainWindow(dialog.get());
  dialog->DoModal();
  m_pMainWnd = nullptr;
  // The quit message that ended the dialog carries the process's exit code.
  MSG quit;
  if (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) m_exitCode = static_cast<int>(quit.wParam);

  dialog->UnloadEngine();
  WaitForStatistics(kStatisticsGraceMs);
  CImageCache::Shutdown();
  // Requests still queued or running belong to the windows that made them,
  // and the worker reaches the pool when it is done: nothing is waited for
  // any more, the transfers under way end at once (the statistics records'
  // too), and only then are the pool and the windows destroyed.
  CancelLauncherTransfers();
  WaitForStatistics(kPoolDrainMs);
  if (GThreadPool != nullptr) {
    if (!pool.WaitUntilIdle(kPoolDrainMs)) {
      // A worker still runs (a transfer that did not end): it would touch a
      // destroyed pool and request. The process ends here, destroying
      // nothing under it.
      logger->Log("a request was still running at exit: the process ends without its clean-up", kLogError);
      ::ExitProcess(static_cast<UINT>(m_exitCode));
    }
    pool.Destroy();
    GThreadPool = nullptr;
  }
  dispatch_->SetMainWindow(nullptr);
  dialog.reset();
  AfxEnableControlContainer(nullptr);
  dispatch_.reset();
  logger.reset();
  return FALSE;
}
