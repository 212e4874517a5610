#include "testenv/game-standin/standin_painting.h"

#include <cwchar>

#include "framework/gdi_objects.h"

namespace standin {
namespace {

// BeginPaint / EndPaint for one WM_PAINT.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window), dc_(BeginPaint(window, &paint_)) {}
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_ = {};
  HDC dc_;
};

void FillBand(HDC dc, const RECT& band, COLORREF colour) {
  CBrush brush(colour);
  FillRect(dc, &band, brush);
}

void DrawLine(HDC dc, RECT area, int height, int weight, const wchar_t* face, COLORREF colour, const wchar_t* text) {
  LOGFONTW description = {};
  // A negative height asks GDI for the character height in pixels rather than the cell height.
  description.lfHeight = -height;
  description.lfWeight = weight;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfQuality = ANTIALIASED_QUALITY;
  // Copies at most LF_FACESIZE - 1 characters into the zeroed array, so the face name stays
  // terminated even when it is too long.
  wcsncpy(description.lfFaceName, face, LF_FACESIZE - 1);
  CFont font;
  // If the font cannot be made, the line is skipped rather than drawn in whatever font the DC
  // holds.
  if (!font.CreateFontIndirect(&description)) return;
  const HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, colour);
  DrawTextW(dc, text, -1, &area, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, old);
}

}  // namespace

void PaintWindow(HWND window) {
  PaintScope paint(window);
  RECT client;
  GetClientRect(window, &client);
  const int height = client.bottom - client.top;
  // Night sky: from deep blue at the top to a lighter blue at the bottom.
  const int bands = 32;
  for (int i = 0; i < bands; ++i) {
    // Computing each edge as height * i / bands makes neighbouring bands share edges. For height
    // 200, band 0 covers 0–6 and band 1 covers 6–12, and band 31 ends exactly at 200.
    RECT band = {client.left, client.top + height * i / bands, client.right, client.top + height * (i + 1) / bands};
    // The colour goes from RGB(10, 18, 44) at band 0 to RGB(39, 56, 111) at band 31; for example
    // 31 * 70 / 32 = 67.
    FillBand(paint.dc(), band, RGB(10 + i * 30 / bands, 18 + i * 40 / bands, 44 + i * 70 / bands));
  }
  SetBkMode(paint.dc(), TRANSPARENT);
  RECT title = client, subtitle = client;
  title.bottom = client.top + height * 3 / 5;
  // For height 200 the title spans 0–120 and is centred at 60, while the subtitle spans 100–140
  // and is centred at 120. The subtitle band overlaps the title band's bottom so the subtitle sits
  // under the title.
  subtitle.top = title.bottom - height / 10;
  subtitle.bottom = subtitle.top + height / 5;
  DrawLine(paint.dc(), title, height / 5, FW_BOLD, L"DejaVu Serif", RGB(255, 226, 150), L"TESSARIA");
  DrawLine(paint.dc(), subtitle, height / 14, FW_NORMAL, L"DejaVu Sans", RGB(170, 184, 214), L"game client stand-in");
}

}  // namespace standin
