// The skin gallery: shows every skinned control in each of its states.
//   skin-gallery.exe [--screenshot <file.png>]
// With --screenshot it saves its window as PNG and exits (0 on success).
#include <memory>
#include <string>
#include "framework/framework.h"
#include <shellapi.h>
#include "tools/skin-gallery/gallery_dialog.h"
#include "handles/win_handles.h"
#include "skin/gdiplus_session.h"

namespace {

int CALLBACK NoteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool HasFace(const wchar_t* face) {
  LOGFONTW wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  const WindowDc screen(nullptr);
  ::EnumFontFamiliesExW(screen.get(), &wanted, &NoteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

class CGalleryApp : public CWinApp {
 public:
  BOOL InitInstance() override {
    std::wstring screenshot;
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    for (int i = 1; argv != nullptr && i + 1 < argc; ++i)
      if (std::wstring(argv[i]) == L"--screenshot") screenshot = argv[i + 1];
    ::LocalFree(argv);

    if (!HasFace(L"WenQuanYi Micro Hei")) {
      ::OutputDebugStringW(L"skin-gallery: the CJK font \"WenQuanYi Micro Hei\" is not installed\n");
      m_exitCode = 3;
      if (!screenshot.empty()) return FALSE;
    }
    // In screenshot mode the gallery takes the test programs' screen lock,
    // so that GUI tests running beside it neither cover it nor move the cursor.
    std::unique_ptr<NamedMutexLock> screenLock;
    if (!screenshot.empty()) screenLock = std::make_unique<NamedMutexLock>(L"Tessaria.TestScreen", 120000);
    CGdiplusSession gdiplus;  // the program builds the skin classes in
    CGalleryDialog dialog(screenshot);
    m_pMainWnd = &dialog;
    INT_PTR result = dialog.DoModal();
    m_pMainWnd = nullptr;
    if (!screenshot.empty() && m_exitCode == 0) m_exitCode = static_cast<int>(result);
    return FALSE;  // a dialog program ends when its dialog does
  }
};

CGalleryApp theApp;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  return AfxWinMain(instance, ::GetCommandLineW(), show);
}
