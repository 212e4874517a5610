// verify-dialog: opens the verification dialog in the notice frame, as the
// launcher would host it, for a look and for the end-to-end tests (the
// launcher itself never asks for verification).
//
//     verify-dialog.exe <account>
//
// Run in a folder with the launcher's "pluginres" and its "configbase.ini"
// ([OPTION] VERIFY_URL, HTTPS_CA_FILE, PAGE_URL_...). Writes "verified" or
// "closed" to standard output; the exit code is 0 after a passed check, 1
// when the box was closed.
#include <windows.h>
#include <commctrl.h>
#include <cstdio>
#include <string>
#include "dialogs/pop_box_frame_dlg.h"
#include "framework/win_app.h"
#include "services/threads/queued_thread_pool.h"
#include "services/threads/thread_globals.h"
#include "settings/launcher_settings.h"
#include "settings/profile_store.h"
#include "skin/gdiplus_session.h"
#include "skin/render_manager.h"
#include "verify/verify_binding.h"
#include "dialogs/font_file.h"
#include "window/launcher_binding.h"

namespace {

const wchar_t kFontFile[] = L"./pluginres/font/heiti.ttf";

class VerifyDialogApp : public CWinApp {
 public:
  VerifyDialogApp() : CWinApp(L"verify-dialog") {}

  BOOL InitInstance() override {
    CGdiplusSession gdiplus;
    INITCOMMONCONTROLSEX controls = {sizeof(controls), 0xFF};
    InitCommonControlsEx(&controls);
    CWinApp::InitInstance();

    InstallWin32ThreadFactories();
    FQueuedThreadPoolWin pool;
    if (pool.Create(1, 0, 32 * 1024) == 1) GThreadPool = &pool;

    LauncherSettings settings;
    ReadLauncherSettings(SystemProfileStore(), &settings);
    std::wstring face = RegisterPrivateFontFile(kFontFile);
    if (face.empty()) face = kFontFile;
    CRenderManager::GetInstance()->AddFont(face.c_str(), 14, false, false, false, 1);
    BindVerificationDialogToLauncher(settings);

    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    const std::wstring account = argv != nullptr && argc > 1 ? argv[1] : L"10001";
    if (argv != nullptr) ::LocalFree(argv);

    bool verified = false;
    PopBoxFrameDlg frame(nullptr, PopBoxFrameDlg::kVerification, [&verified] {
      verified = true;
      return true;
    });
    frame.SetText(account);
    frame.DoModal();
    std::printf("%s\n", verified ? "verified" : "closed");
    std::fflush(stdout);
    m_exitCode = verified ? 0 : 1;

    if (GThreadPool != nullptr) {
      pool.WaitUntilIdle(15000);
      pool.Destroy();
      GThreadPool = nullptr;
    }
    CRenderManager::GetInstance()->ClearImage();
    return FALSE;
  }
};

VerifyDialogApp theApp;

}  // namespace

int main() { return AfxWinMain(::GetModuleHandleW(nullptr), ::GetCommandLineW(), SW_SHOWNORMAL); }
