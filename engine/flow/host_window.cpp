/*
 * Invalidates the host window's whole client area and then calls the single registered test
 * observer, which is held in a file-level variable.
 */
#include "flow/host_window.h"

namespace {
HostInvalidateObserver g_observer = nullptr;
}

void InvalidateHostWindow(HWND window, bool erase) {
  InvalidateRect(window, nullptr, erase ? TRUE : FALSE);
  if (g_observer) g_observer(window, erase);
}

void SetHostInvalidateObserver(HostInvalidateObserver observer) { g_observer = observer; }
