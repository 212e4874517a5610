// Veneer.dll's entry: joins the application as an extension library (its
// resources become findable) and runs GDI+ while it is attached.
#include <windows.h>
#include "framework/win_app.h"
#include "skin/gdiplus_include.h"

namespace {
AFX_EXTENSION_MODULE g_veneerModule;
CDynLinkLibrary* g_library = nullptr;
ULONG_PTR g_gdiplusToken = 0;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(g_veneerModule, instance)) return FALSE;
    g_library = new CDynLinkLibrary(g_veneerModule);
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, nullptr);
  } else if (reason == DLL_PROCESS_DETACH) {
    if (g_gdiplusToken != 0) Gdiplus::GdiplusShutdown(g_gdiplusToken);
    delete g_library;
    g_library = nullptr;
    AfxTermExtensionModule(g_veneerModule);
  }
  return TRUE;
}
