/*
 * Copies a window's pixels by blitting from its DC into a fresh compatible bitmap. The PNG path
 * wraps that bitmap in GDI+, writes it out, then loads the file again and compares its size with
 * the client area.
 */
#include "tools/skin-gallery/window_shot.h"
#include "skin/gdiplus_include.h"
#include "skin/png_writer.h"

namespace gallery {

namespace {
// wholeWindow picks a DC that covers the frame as well, so area is in that DC's coordinates. The
// bitmap is deselected when selected goes out of scope, before it is returned.
OwnedBitmap CopyArea(HWND hwnd, const RECT& area, bool wholeWindow) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  const WindowDc window(hwnd, wholeWindow);
  const MemoryDc memory = MemoryDc::CompatibleWith(window.get());
  OwnedBitmap bitmap(::CreateCompatibleBitmap(window.get(), w, h));
  const SelectedObject selected(memory.get(), bitmap.get());
  ::BitBlt(memory.get(), 0, 0, w, h, window.get(), area.left, area.top, SRCCOPY);
  return bitmap;
}
}  // namespace

OwnedBitmap CopyClientArea(HWND hwnd, const RECT& area) { return CopyArea(hwnd, area, false); }

OwnedBitmap CopyWindowArea(HWND hwnd) {
  RECT window = {};
  ::GetWindowRect(hwnd, &window);
  RECT area = {0, 0, window.right - window.left, window.bottom - window.top};
  return CopyArea(hwnd, area, true);
}

bool SaveClientAreaAsPng(HWND hwnd, const std::wstring& path) {
  RECT client = {};
  ::GetClientRect(hwnd, &client);
  const OwnedBitmap bitmap = CopyClientArea(hwnd, client);
  bool saved = false;
  {
    Gdiplus::Bitmap image(bitmap.get(), nullptr);
    saved = image.GetLastStatus() == Gdiplus::Ok && SaveBitmapAsPng(image, path.c_str());
  }
  if (!saved) return false;
  Gdiplus::Bitmap check(path.c_str());
  // GetClientRect gives left and top as 0, so right and bottom are the width and height.
  return check.GetLastStatus() == Gdiplus::Ok && static_cast<LONG>(check.GetWidth()) == client.right &&
         static_cast<LONG>(check.GetHeight()) == client.bottom;
}

}  // namespace gallery
