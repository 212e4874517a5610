// Helpers of the list and tree tests, a program that links Veneer.dll:
// generated image files and a shown top-level window that hosts the controls
// and records the commands they send it.
#pragma once
#include <string>
#include <vector>
#include "framework/framework.h"
#include "framework/tests/ui_test_support.h"

namespace listtest {

// A w x h PNG of one colour in this program's scratch folder; the full path.
std::wstring SolidImage(const std::wstring& name, int w, int h, COLORREF colour);
// A PNG of two halves side by side (left, right), each w x h.
std::wstring TwoHalvesImage(const std::wstring& name, int w, int h, COLORREF left, COLORREF right);

// A shown top-most window at (100, 100) whose WM_COMMANDs are kept.
class HostWindow : public CWnd {
 public:
  HostWindow(int cx = 520, int cy = 380);
  ~HostWindow() override;
  std::vector<WPARAM> m_commands;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};

// A client point of `wnd` in screen coordinates.
POINT ToScreen(HWND wnd, POINT client);

// Moves the real cursor to a client point of `wnd`; answers whether the
// display moved it there (some displays cannot).
bool MoveCursorTo(HWND wnd, POINT client);

// Clicks with posted mouse input at a client point: the button's release is
// queued first, so controls that wait for it in a loop of their own find it.
void Click(HWND wnd, POINT client, UINT down = WM_LBUTTONDOWN, UINT up = WM_LBUTTONUP);

// A key pressed and released, sent to the window with the focus.
void PressKey(HWND wnd, UINT key);

}  // namespace listtest
