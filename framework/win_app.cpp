/*
 * Holds process-wide application state: one current CWinApp, set by its constructor, an optional
 * resource module override, and a list of registered extension libraries. AfxWinMain fills in the
 * application's instance, command line and show state, then runs InitInstance and the message
 * loop. Resource look-up tries the override or the instance first, then each library in the order
 * it registered, then the instance.
 */
#include "framework/win_app.h"
#include <algorithm>
#include <vector>
#include "framework/wnd.h"

namespace {
// The most recently constructed application; it is cleared only if the one being destroyed is
// still the current one.
CWinApp* g_app = nullptr;
HINSTANCE g_resource = nullptr;
// A function-local static, so the list is constructed on first use whatever order static objects
// are initialized in.
std::vector<CDynLinkLibrary*>& Libraries() {
  static std::vector<CDynLinkLibrary*> libraries;
  return libraries;
}
}  // namespace

CWinApp::CWinApp(const wchar_t* appName) : m_hInstance(::GetModuleHandleW(nullptr)), m_pszAppName(appName) {
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

int CWinApp::Run() {
  for (;;) {
    MSG msg = {};
    if (!::GetMessageW(&msg, nullptr, 0, 0)) {
      // WM_QUIT carries the exit code in its wParam.
      m_exitCode = static_cast<int>(msg.wParam);
      break;
    }
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageW(&msg);
    }
    // Temporary CWnd objects from FromHandle are deleted only once the queue is empty, so pointers
    // handed out while one message is handled stay valid until then.
    if (!::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) CWnd::DeleteTempMap();
  }
  return ExitInstance();
}

CWinApp* AfxGetApp() { return g_app; }

HINSTANCE AfxGetInstanceHandle() { return g_app != nullptr ? g_app->m_hInstance : ::GetModuleHandleW(nullptr); }

HINSTANCE AfxGetResourceHandle() { return g_resource != nullptr ? g_resource : AfxGetInstanceHandle(); }

void AfxSetResourceHandle(HINSTANCE resources) { g_resource = resources; }

HINSTANCE AfxFindResourceHandle(const wchar_t* name, const wchar_t* type) {
  HINSTANCE first = AfxGetResourceHandle();
  if (::FindResourceW(first, name, type) != nullptr) return first;
  for (CDynLinkLibrary* library : Libraries())
    if (::FindResourceW(library->m_hResource, name, type) != nullptr) return library->m_hResource;
  HINSTANCE instance = AfxGetInstanceHandle();
  if (::FindResourceW(instance, name, type) != nullptr) return instance;
  // When no module holds the resource, the first handle is returned anyway.
  return first;
}

int AfxWinMain(HINSTANCE instance, const wchar_t* cmdLine, int cmdShow) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  app->m_hInstance = instance;
  app->m_lpCmdLine = cmdLine;
  app->m_nCmdShow = cmdShow;
  // A failed InitInstance skips the loop, and ExitInstance's result becomes the exit code.
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module) {
  state.hModule = module;
  state.hResource = module;
  state.bInitialized = TRUE;
  return TRUE;
}

// Removes each registered library of this module, so none stays in the list after the module is
// terminated.
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state) {
  auto& libraries = Libraries();
  libraries.erase(std::remove_if(libraries.begin(), libraries.end(),
                                 [&](CDynLinkLibrary* l) { return l->m_hModule == state.hModule; }),
                  libraries.end());
  state.bInitialized = FALSE;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state) : m_hModule(state.hModule), m_hResource(state.hResource) {
  Libraries().push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() {
  auto& libraries = Libraries();
  libraries.erase(std::remove(libraries.begin(), libraries.end(), this), libraries.end());
}
