#include "skin/buttonst/bitmap_tools.h"
#include "handles/win_handles.h"

namespace buttonst {

namespace {
DWORD* PixelsOf(HBITMAP bitmap, int* width, int* height) {
  DIBSECTION section = {};
  if (::GetObjectW(bitmap, sizeof(section), &section) != sizeof(section) || section.dsBm.bmBitsPixel != 32)
    return nullptr;
  *width = section.dsBm.bmWidth;
  *height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
  ::GdiFlush();
  return static_cast<DWORD*>(section.dsBm.bmBits);
}

COLORREF ToColorRef(DWORD pixel) {  // DIB pixels are 0x00RRGGBB
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

template <typename Change>
void ChangeNonKeyPixels(HBITMAP bitmap, COLORREF key, Change change) {
  int width = 0, height = 0;
  DWORD* pixels = PixelsOf(bitmap, &width, &height);
  if (pixels == nullptr) return;
  for (int i = 0; i < width * height; ++i) {
    if (ToColorRef(pixels[i]) == (key & 0xFFFFFF)) continue;
    int r = (pixels[i] >> 16) & 0xFF, g = (pixels[i] >> 8) & 0xFF, b = pixels[i] & 0xFF;
    change(r, g, b);
    pixels[i] =
        (pixels[i] & 0xFF000000) | (static_cast<DWORD>(r) << 16) | (static_cast<DWORD>(g) << 8) | static_cast<DWORD>(b);
  }
}
}  // namespace

HBITMAP CopyBitmap32(HBITMAP source, int* width, int* height) {
  BITMAP info = {};
  if (source == nullptr || ::GetObjectW(source, sizeof(info), &info) == 0) return nullptr;
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = info.bmWidth;
  bmi.bmiHeader.biHeight = -info.bmHeight;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP copy = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (copy == nullptr) return nullptr;
  {
    const MemoryDc from = MemoryDc::CompatibleWith(nullptr);
    const MemoryDc to = MemoryDc::CompatibleWith(nullptr);
    const SelectedObject fromSelected(from.get(), source);
    const SelectedObject toSelected(to.get(), copy);
    ::BitBlt(to.get(), 0, 0, info.bmWidth, info.bmHeight, from.get(), 0, 0, SRCCOPY);
  }  // deselected and deleted before the copy is handed out
  *width = info.bmWidth;
  *height = info.bmHeight;
  return copy;
}

void MakeGrey(HBITMAP bitmap, COLORREF key) {
  ChangeNonKeyPixels(bitmap, key, [](int& r, int& g, int& b) {
    int grey = static_cast<int>(0.299 * r + 0.587 * g + 0.114 * b);
    r = g = b = grey;
  });
}

void MakeDarker(HBITMAP bitmap, COLORREF key) {
  ChangeNonKeyPixels(bitmap, key, [](int& r, int& g, int& b) {
    r = static_cast<int>(r - 0.25 * r);
    g = static_cast<int>(g - 0.25 * g);
    b = static_cast<int>(b - 0.25 * b);
  });
}

HBITMAP MakeMask(HBITMAP image, int width, int height, COLORREF key) {
  HBITMAP mask = ::CreateBitmap(width, height, 1, 1, nullptr);
  if (mask == nullptr) return nullptr;
  {
    const MemoryDc source = MemoryDc::CompatibleWith(nullptr);
    const MemoryDc target = MemoryDc::CompatibleWith(nullptr);
    const SelectedObject sourceSelected(source.get(), image);
    const SelectedObject targetSelected(target.get(), mask);
    ::SetBkColor(source.get(), key);
    ::BitBlt(target.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY);  // 1 where the pixel is the key
    ::SetBkColor(source.get(), key);
    ::SetTextColor(source.get(), RGB(0, 0, 0));
    ::BitBlt(source.get(), 0, 0, width, height, target.get(), 0, 0, SRCINVERT);  // key pixels become black
  }  // deselected and deleted before the mask is handed out
  return mask;
}

}  // namespace buttonst
