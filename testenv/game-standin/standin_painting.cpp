#include "standin_painting.h"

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

// A GDI object, deleted at scope end.
class GdiObject {
 public:
  explicit GdiObject(HGDIOBJ object) : object_(object) {}
  ~GdiObject() {
    if (object_) DeleteObject(object_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  HGDIOBJ get() const { return object_; }

 private:
  HGDIOBJ object_;
};

// An object selected into a DC for the scope.
class Selection {
 public:
  Selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~Selection() { SelectObject(dc_, old_); }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

void FillBand(HDC dc, const RECT& band, COLORREF colour) {
  GdiObject brush(CreateSolidBrush(colour));
  FillRect(dc, &band, static_cast<HBRUSH>(brush.get()));
}

void DrawLine(HDC dc, RECT area, int height, int weight, const wchar_t* face, COLORREF colour, const wchar_t* text) {
  GdiObject font(CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, face));
  Selection selected(dc, font.get());
  SetTextColor(dc, colour);
  DrawTextW(dc, text, -1, &area, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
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
    RECT band = {client.left, client.top + height * i / bands, client.right, client.top + height * (i + 1) / bands};
    FillBand(paint.dc(), band, RGB(10 + i * 30 / bands, 18 + i * 40 / bands, 44 + i * 70 / bands));
  }
  SetBkMode(paint.dc(), TRANSPARENT);
  RECT title = client, subtitle = client;
  title.bottom = client.top + height * 3 / 5;
  subtitle.top = title.bottom - height / 10;
  subtitle.bottom = subtitle.top + height / 5;
  DrawLine(paint.dc(), title, height / 5, FW_BOLD, L"DejaVu Serif", RGB(255, 226, 150), L"TESSARIA");
  DrawLine(paint.dc(), subtitle, height / 14, FW_NORMAL, L"DejaVu Sans", RGB(170, 184, 214),
           L"game client stand-in");
}

}  // namespace standin
