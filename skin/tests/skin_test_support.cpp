/*
 * Helpers shared by the skin tests. GDI+ is started once through a session that is allocated and
 * never freed. Image fixtures are painted onto a transparent 32-bit ARGB bitmap and saved as PNG
 * files in a scratch folder for the program. A topmost popup window passes the device context of
 * each WM_PAINT to a stored callback. MakeImage and PaintWindow both start GDI+ first, so either
 * may be called before any other helper.
 */
#include "skin/tests/skin_test_support.h"
#include "skin/gdiplus_session.h"
#include "skin/png_writer.h"
#include "tests/support/scratch_folder.h"

namespace skintest {

void EnsureGdiplus() {
  // The session is allocated once and never deleted, so GDI+ stays started for every later test in
  // the program.
  static CGdiplusSession* session = new CGdiplusSession;  // lives until the test program ends
  (void)session;
}

const std::wstring& ScratchFolder() {
  static const std::wstring folder = tessaria::test::ProgramScratchFolder().WidePath();
  return folder;
}

std::wstring MakeImage(const std::wstring& name, int w, int h, const std::function<void(Gdiplus::Graphics&)>& paint) {
  EnsureGdiplus();
  Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics graphics(&bitmap);
    // The bitmap starts fully transparent, so pixels the painter leaves alone are saved with alpha
    // 0.
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    paint(graphics);
  }
  // The folder ends without a separator, so one is added before the name.
  std::wstring path = ScratchFolder() + L"\\" + name;
  SaveBitmapAsPng(bitmap, path.c_str());
  return path;
}

std::wstring MakeSolidImage(const std::wstring& name, int w, int h, COLORREF colour) {
  return MakeImage(name, w, h, [&](Gdiplus::Graphics& g) {
    Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    g.FillRectangle(&brush, 0, 0, w, h);
  });
}

BEGIN_MESSAGE_MAP(PaintWindow, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

PaintWindow::PaintWindow(int x, int y, int cx, int cy, std::function<void(CDC*)> painter)
    : m_painter(std::move(painter)) {
  EnsureGdiplus();
  CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, L"paint", WS_POPUP | WS_VISIBLE, CRect(x, y, x + cx, y + cy),
           nullptr, 0);
}

PaintWindow::~PaintWindow() {
  if (m_hWnd != nullptr) DestroyWindow();
}

void PaintWindow::OnPaint() {
  CPaintDC dc(this);
  if (m_painter) m_painter(&dc);
}

}  // namespace skintest
