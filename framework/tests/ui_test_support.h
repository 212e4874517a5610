// Helpers for tests that drive real windows: bounded message pumping and
// pixel capture of a window's client area.
#pragma once
#include <windows.h>
#include <functional>
#include <vector>

#include "handles/win_handles.h"

namespace uitest {

// Dispatches messages (through PreTranslateMessage) for about `ms` milliseconds.
void PumpFor(int ms);
// Pumps until `done` answers true or `timeoutMs` passes; answers `done()`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// A copy of a window's client pixels (or of the whole window, frame
// included), read back from the screen surface.
class Capture {
 public:
  enum Area { Client, Window };
  explicit Capture(HWND hwnd, Area area = Client);
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  COLORREF At(int x, int y) const;  // COLORREF of the pixel (0x00BBGGRR)
 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<DWORD> m_pixels;
};

// Repaints hwnd and its children now and lets pending messages run.
void Repaint(HWND hwnd);

// Whether two colours differ by at most `tolerance` in every channel.
bool Near(COLORREF a, COLORREF b, int tolerance = 8);

// Live GDI objects of this process: GetGuiResources where the system has it;
// under Wine, whose GetGuiResources is a stub, every index of the GDI handle
// table is probed (a handle with a zero high word names the live object at
// that index).
int GdiObjectCount();
// Windows of this thread, top-level and child.
int ThreadWindowCount();

// Held by tests that move the real cursor or read pixels back from the
// screen, so that test programs running at the same time (CTest runs cases
// in parallel) neither move the cursor under them nor cover their windows.
class ScreenLock {
 public:
  ScreenLock();

 private:
  NamedMutexLock m_lock;
};

}  // namespace uitest
