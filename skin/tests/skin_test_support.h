// Test helpers of the skin: GDI+ for the test program, generated image
// files, and a window that paints whatever a test asks.
#pragma once
#include <functional>
#include <string>
#include "framework/framework.h"
#include "skin/gdiplus_include.h"

namespace skintest {

// Starts GDI+ once for the test program (the program builds the classes in).
void EnsureGdiplus();

// A fresh folder for this test program's files (ends without a separator).
const std::wstring& ScratchFolder();

// Writes a w x h PNG painted by `paint` into ScratchFolder()\name; answers the full path.
std::wstring MakeImage(const std::wstring& name, int w, int h, const std::function<void(Gdiplus::Graphics&)>& paint);
// A w x h PNG of one colour (alpha 255).
std::wstring MakeSolidImage(const std::wstring& name, int w, int h, COLORREF colour);

// A top-level window at (x, y) that paints with `painter` on every WM_PAINT.
class PaintWindow : public CWnd {
 public:
  PaintWindow(int x, int y, int cx, int cy, std::function<void(CDC*)> painter);
  ~PaintWindow() override;
  std::function<void(CDC*)> m_painter;

 protected:
  void OnPaint();
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};

}  // namespace skintest
