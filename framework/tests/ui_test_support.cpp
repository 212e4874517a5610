/*
 * Supports tests that drive real windows: pumping messages for a bounded time, copying a window's
 * pixels into memory, comparing colours, and counting GDI objects and this thread's windows.
 * Pumping goes through AfxPumpPending, so each message passes the framework's pre-translation and
 * the temporary CWnd objects are freed after every batch. Capture copies the pixels once, in its
 * constructor, and At only reads that stored copy afterwards.
 */
#include "framework/tests/ui_test_support.h"
#include <cstdlib>
#include "framework/gdi_objects.h"
#include "framework/wnd.h"

namespace uitest {

// The elapsed time is an unsigned DWORD difference, so it stays correct when GetTickCount wraps;
// the final pump handles messages that arrived during the last sleep.
void PumpFor(int ms) {
  DWORD start = ::GetTickCount();
  while (static_cast<int>(::GetTickCount() - start) < ms) {
    AfxPumpPending();
    ::Sleep(5);
  }
  AfxPumpPending();
}

// done() is checked before each pump and once more at the end, so a condition met on the last pass
// still counts as success.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
  DWORD start = ::GetTickCount();
  while (!done() && static_cast<int>(::GetTickCount() - start) < timeoutMs) {
    AfxPumpPending();
    ::Sleep(5);
  }
  return done();
}

Capture::Capture(HWND hwnd, Area area) {
  RECT rect = {};
  if (area == Window)
    ::GetWindowRect(hwnd, &rect);
  else
    ::GetClientRect(hwnd, &rect);
  m_width = rect.right - rect.left;
  m_height = rect.bottom - rect.top;
  void* bits = nullptr;
  const OwnedBitmap dib(CreateTopDownDib32(m_width, m_height, &bits));
  const WindowDc window(hwnd, area == Window);
  const MemoryDc memory = MemoryDc::CompatibleWith(window.get());
  const SelectedObject selected(memory.get(), dib.get());
  ::BitBlt(memory.get(), 0, 0, m_width, m_height, window.get(), 0, 0, SRCCOPY);
  ::GdiFlush();
  // At reads pixel (x, y) at index y * width + x of this buffer.
  m_pixels.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + static_cast<size_t>(m_width) * m_height);
}

COLORREF Capture::At(int x, int y) const {
  // Coordinates outside the capture answer CLR_INVALID instead of reading past the end of the
  // buffer.
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return CLR_INVALID;
  DWORD p = m_pixels[static_cast<size_t>(y) * m_width + x];
  // Stored pixels are laid out 0x00RRGGBB, and the channels are swapped into COLORREF order:
  // 0x00FF0000 (red) becomes RGB(255,0,0), which is 0x000000FF.
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void Repaint(HWND hwnd) {
  ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // RDW_UPDATENOW paints at once, and the 30 ms pump then runs any messages that the painting
  // posted.
  PumpFor(30);
}

// The BYTE channels are promoted to int before subtracting, so abs works; for example,
// RGB(250,5,0) is near RGB(255,0,0) at tolerance 8.
bool Near(COLORREF a, COLORREF b, int tolerance) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
         std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Bounded: a stuck holder fails its own test.
ScreenLock::ScreenLock() : m_lock(L"Tessaria.TestScreen", 120000) {}

// SetLastError(0) comes first, so a stale error code cannot trigger the probe; a genuine count of
// 0 with any other error is returned as it is.
int GdiObjectCount() {
  ::SetLastError(0);
  DWORD count = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
  if (count != 0 || ::GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return static_cast<int>(count);
  int live = 0;
  for (UINT_PTR index = 1; index < 0x10000; ++index)
    if (::GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++live;
  return live;
}

namespace {
BOOL CALLBACK CountChild(HWND, LPARAM counter) {
  ++*reinterpret_cast<int*>(counter);
  return TRUE;
}
// EnumChildWindows visits every descendant, not just direct children, so the count needs no
// recursion.
BOOL CALLBACK CountTopLevel(HWND hwnd, LPARAM counter) {
  ++*reinterpret_cast<int*>(counter);
  ::EnumChildWindows(hwnd, &CountChild, counter);
  return TRUE;
}
}  // namespace

// Counts each top-level window of this thread plus all of their descendants, through the int whose
// address is passed as LPARAM.
int ThreadWindowCount() {
  int count = 0;
  ::EnumThreadWindows(::GetCurrentThreadId(), &CountTopLevel, reinterpret_cast<LPARAM>(&count));
  return count;
}

}  // namespace uitest
