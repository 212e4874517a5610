// The application object, the module's instance and resource handles, and
// extension libraries whose resources join the application's.
#pragma once
#include <windows.h>

class CWnd;

class CWinApp {
 public:
  explicit CWinApp(const wchar_t* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return m_exitCode; }
  // The main message loop: runs until WM_QUIT, then ExitInstance.
  virtual int Run();

  HINSTANCE m_hInstance = nullptr;
  CWnd* m_pMainWnd = nullptr;
  const wchar_t* m_pszAppName = nullptr;
  const wchar_t* m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;

 protected:
  int m_exitCode = 0;
};

// The application object of this module (null when the module has none,
// as in a library).
CWinApp* AfxGetApp();
// The program's instance: the application's, or the executable's when this
// module has no application object (an extension library).
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);
// The first module, among the resource handle, the registered extension
// libraries and the instance, that holds the resource (name, type).
HINSTANCE AfxFindResourceHandle(const wchar_t* name, const wchar_t* type);

// Runs the application object: InitInstance, then Run when it answered TRUE.
int AfxWinMain(HINSTANCE instance, const wchar_t* cmdLine, int cmdShow);

struct AFX_EXTENSION_MODULE {
  BOOL bInitialized = FALSE;
  HMODULE hModule = nullptr;
  HMODULE hResource = nullptr;
};

// Called from an extension library's DllMain on process attach and detach.
BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state);

// Registers an extension library so that resource look-ups search it.
class CDynLinkLibrary {
 public:
  explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
  ~CDynLinkLibrary();
  CDynLinkLibrary(const CDynLinkLibrary&) = delete;
  CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
  HMODULE m_hModule;
  HMODULE m_hResource;
};
