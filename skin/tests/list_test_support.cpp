/*
 * Helpers shared by the list control tests. Two functions write opaque PNG images into the
 * program's scratch folder with GDI+ and return their paths. HostWindow is a topmost grey popup
 * that records the wParam of each WM_COMMAND it gets. The remaining functions move the real cursor
 * and deliver mouse and key messages to a window in client coordinates, then pump briefly so the
 * handlers' effects settle.
 */
#include "skin/tests/list_test_support.h"
#include "skin/gdiplus_include.h"
#include "skin/png_writer.h"
#include "tests/support/scratch_folder.h"

namespace listtest {

namespace {
Gdiplus::Color Opaque(COLORREF c) { return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)); }
}  // namespace

// GDI+ runs while Veneer.dll is attached: the images are written with it.
std::wstring TwoHalvesImage(const std::wstring& name, int w, int h, COLORREF left, COLORREF right) {
  // Twice as wide as `w`: the left w x h half gets `left` and the right half gets `right`.
  Gdiplus::Bitmap bitmap(2 * w, h, PixelFormat32bppARGB);
  {
    // The Graphics object lives in an inner block so that it is destroyed before the bitmap is
    // saved.
    Gdiplus::Graphics graphics(&bitmap);
    Gdiplus::SolidBrush a(Opaque(left)), b(Opaque(right));
    graphics.FillRectangle(&a, 0, 0, w, h);
    graphics.FillRectangle(&b, w, 0, w, h);
  }
  std::wstring path = tessaria::test::ProgramScratchFolder().WidePath(name);
  SaveBitmapAsPng(bitmap, path.c_str());
  return path;
}

std::wstring SolidImage(const std::wstring& name, int w, int h, COLORREF colour) {
  Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
  {
    Gdiplus::Graphics graphics(&bitmap);
    Gdiplus::SolidBrush brush(Opaque(colour));
    graphics.FillRectangle(&brush, 0, 0, w, h);
  }
  std::wstring path = tessaria::test::ProgramScratchFolder().WidePath(name);
  SaveBitmapAsPng(bitmap, path.c_str());
  return path;
}

BEGIN_MESSAGE_MAP(HostWindow, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

HostWindow::HostWindow(int cx, int cy) {
  ::SetCursorPos(2, 2);  // away from where the controls appear
  // Placed at (100, 100) with a cx x cy size. The topmost flag keeps it above other windows so
  // that screen captures and cursor hit tests land on it.
  CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, L"lists", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
           CRect(100, 100, 100 + cx, 100 + cy), nullptr, 0);
  SetForegroundWindow();
}

// Destroys the window only if it still exists, then drops MFC's temporary wrappers made while the
// test ran.
HostWindow::~HostWindow() {
  if (m_hWnd != nullptr) DestroyWindow();
  CWnd::DeleteTempMap();
}

// Records the raw wParam (control ID in the low word, notification in the high word) before
// routing the command as usual.
BOOL HostWindow::OnCommand(WPARAM wParam, LPARAM lParam) {
  m_commands.push_back(wParam);
  return CWnd::OnCommand(wParam, lParam);
}

void HostWindow::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(200, 200, 200));
}

POINT ToScreen(HWND wnd, POINT client) {
  ::ClientToScreen(wnd, &client);
  return client;
}

// Returns false if the cursor does not report the target position within one second.
bool MoveCursorTo(HWND wnd, POINT client) {
  const POINT screen = ToScreen(wnd, client);
  ::SetCursorPos(screen.x, screen.y);
  return uitest::PumpUntil(
      [&] {
        POINT at = {};
        ::GetCursorPos(&at);
        return at.x == screen.x && at.y == screen.y;
      },
      1000);
}

// The up message is queued first, then the down message is sent. A down handler that loops on the
// queue until the button is released therefore finds the release already waiting. The key flag
// follows the down message: MK_LBUTTON for the left button, MK_RBUTTON otherwise.
void Click(HWND wnd, POINT client, UINT down, UINT up) {
  const LPARAM at = MAKELPARAM(client.x, client.y);
  ::PostMessageW(wnd, up, 0, at);
  ::SendMessageW(wnd, down, down == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, at);
  uitest::PumpFor(20);
}

// The key-up lParam gives a repeat count of 1 and sets the previous-state and transition bits, as
// a real key release does.
void PressKey(HWND wnd, UINT key) {
  ::SendMessageW(wnd, WM_KEYDOWN, key, 1);
  ::SendMessageW(wnd, WM_KEYUP, key, 0xC0000001);
  uitest::PumpFor(10);
}

}  // namespace listtest
