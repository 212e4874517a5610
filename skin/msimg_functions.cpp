/*
 * Loads msimg32.dll once and hands out its GradientFill and AlphaBlend entry points, which are
 * null when the library or the function is absent. It also supplies the GDI fall-backs for that
 * case: banded solid fills for gradients and a per-pixel blend on 32-bit DIB copies. The module
 * and both pointers sit in function-local statics, so the lookup happens on first use only.
 */
#include "skin/msimg_functions.h"
#include <vector>
#include "framework/gdi_objects.h"
#include "handles/win_handles.h"

namespace skin {

namespace {
HMODULE Msimg32() {
  static HMODULE module = ::LoadLibraryW(L"msimg32.dll");
  return module;
}

BYTE Mix(DWORD from, DWORD to, int shift, int index, int count) {
  int a = static_cast<int>((from >> shift) & 0xFF);
  int b = static_cast<int>((to >> shift) & 0xFF);
  // Linear step from a to b. With count 4, index 0 to 3 gives a, a+(b-a)/3, a+2(b-a)/3 and b; a
  // count of 1 gives a.
  return static_cast<BYTE>(a + (b - a) * index / (count > 1 ? count - 1 : 1));
}

// The cx x cy pixels of dc at (x, y), copied out through a 32-bit DIB.
bool CopyPixels(HDC dc, int x, int y, int cx, int cy, std::vector<DWORD>& pixels) {
  void* bits = nullptr;
  const OwnedBitmap bitmap(CreateTopDownDib32(cx, cy, &bits));
  if (!bitmap) return false;
  const MemoryDc memory = MemoryDc::CompatibleWith(dc);
  if (!memory) return false;
  const SelectedObject selected(memory.get(), bitmap.get());
  ::BitBlt(memory.get(), 0, 0, cx, cy, dc, x, y, SRCCOPY);
  ::GdiFlush();
  pixels.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + static_cast<size_t>(cx) * cy);
  return true;
}
}  // namespace

GradientFillFn SystemGradientFill() {
  static GradientFillFn fn =
      Msimg32() != nullptr
          ? reinterpret_cast<GradientFillFn>(reinterpret_cast<void*>(::GetProcAddress(Msimg32(), "GradientFill")))
          : nullptr;
  return fn;
}

AlphaBlendFn SystemAlphaBlend() {
  static AlphaBlendFn fn =
      Msimg32() != nullptr
          ? reinterpret_cast<AlphaBlendFn>(reinterpret_cast<void*>(::GetProcAddress(Msimg32(), "AlphaBlend")))
          : nullptr;
  return fn;
}

int GradientBandCount(int steps) {
  // Bands double as steps double: 10 steps give k 3, so 8 bands. Fewer than 4 steps give 2 bands,
  // and 64 or more give 64.
  int k = steps < 4 ? 1 : steps < 8 ? 2 : steps < 16 ? 3 : steps < 32 ? 4 : steps < 64 ? 5 : 6;
  return 1 << k;
}

void FillGradientBands(HDC dc, const RECT& rect, DWORD from, DWORD to, bool vertical, int steps) {
  const int bands = GradientBandCount(steps);
  const int length = vertical ? rect.bottom - rect.top : rect.right - rect.left;
  for (int i = 0; i < bands; ++i) {
    RECT band = rect;
    // Edges come from integer division of the whole length, so the bands cover it exactly and
    // differ by at most one pixel. Length 10 in 4 bands gives edges 0, 2, 5, 7 and 10.
    int start = length * i / bands, end = length * (i + 1) / bands;
    if (vertical) {
      band.top = rect.top + start;
      band.bottom = rect.top + end;
    } else {
      band.left = rect.left + start;
      band.right = rect.left + end;
    }
    // Shift 16 is red, 8 green and 0 blue of the 0x00RRGGBB colours; the first band is exactly
    // from and the last exactly to.
    COLORREF colour = RGB(Mix(from, to, 16, i, bands), Mix(from, to, 8, i, bands), Mix(from, to, 0, i, bands));
    const OwnedBrush brush(::CreateSolidBrush(colour));
    ::FillRect(dc, &band, brush.get());
  }
}

void BlendPerPixel(HDC dst, int x, int y, int cx, int cy, HDC src, BYTE alpha) {
  std::vector<DWORD> under, over;
  // If either copy fails, nothing is drawn.
  if (CopyPixels(dst, x, y, cx, cy, under) && CopyPixels(src, 0, 0, cx, cy, over)) {
    BITMAPINFO bmi = TopDownDibInfo32(cx, cy);
    for (size_t i = 0; i < under.size(); ++i) {
      DWORD result = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        int a = static_cast<int>((under[i] >> shift) & 0xFF);
        int b = static_cast<int>((over[i] >> shift) & 0xFF);
        // Each of the three colour bytes is weighted: alpha 255 gives the source and 0 the
        // destination. The top byte stays 0.
        result |= static_cast<DWORD>((b * alpha + a * (255 - alpha)) / 255) << shift;
      }
      under[i] = result;
    }
    ::SetDIBitsToDevice(dst, x, y, static_cast<DWORD>(cx), static_cast<DWORD>(cy), 0, 0, 0, static_cast<UINT>(cy),
                        under.data(), &bmi, DIB_RGB_COLORS);
  }
}

}  // namespace skin
