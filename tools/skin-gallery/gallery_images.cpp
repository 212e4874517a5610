/*
 * Paints the gallery's sample images. Write renders a GDI+ ARGB bitmap on a transparent background
 * through a paint callback, saves it as PNG in a folder and returns the path. WriteImageFiles
 * fills an ImageFiles with the path of each button, check box, icon, panel and input image. The
 * Make functions instead return GDI bitmaps painted into 32-bit top-down DIBs through Dib, for
 * buttons that take bitmap handles.
 */
#include "tools/skin-gallery/gallery_images.h"
#include <functional>
#include "framework/gdi_objects.h"
#include "skin/gdiplus_include.h"
#include "skin/png_writer.h"

namespace gallery {

using Gdiplus::Color;

std::wstring Write(const std::wstring& folder, const wchar_t* name, int w, int h,
                   const std::function<void(Gdiplus::Graphics&)>& paint) {
  Gdiplus::Bitmap bitmap(w, h, PixelFormat32bppARGB);
  {
    // The Graphics lives in its own scope, so drawing is finished and released before the bitmap
    // is saved.
    Gdiplus::Graphics g(&bitmap);
    g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
    // Clearing to alpha 0 keeps every pixel the paint callback leaves untouched transparent in the
    // PNG.
    g.Clear(Color(0, 0, 0, 0));
    paint(g);
  }
  // For example, this gives "<temp>\tessaria-skin-gallery\icon.png".
  std::wstring path = folder + L"\\" + name;
  SaveBitmapAsPng(bitmap, path.c_str());
  return path;
}

namespace {

// The outline of a w x h rectangle with corners of radius 3.
void RoundedOutline(Gdiplus::GraphicsPath& path, int w, int h) {
  // AddArc takes the bounding square, so r = 6 is the diameter of a radius-3 corner. The right and
  // bottom arcs start at w - 7 (93 for w = 100) so that they end on pixel 99, inside the bitmap.
  const int r = 6;
  path.AddArc(0, 0, r, r, 180, 90);
  path.AddArc(w - r - 1, 0, r, r, 270, 90);
  path.AddArc(w - r - 1, h - r - 1, r, r, 0, 90);
  path.AddArc(0, h - r - 1, r, r, 90, 90);
  path.CloseFigure();
}

}  // namespace

// A rounded rectangle with a vertical two-colour fill and a frame.
void Face(Gdiplus::Graphics& g, int w, int h, Color top, Color bottom, Color frame) {
  Gdiplus::GraphicsPath path;
  RoundedOutline(path, w, h);
  Gdiplus::LinearGradientBrush fill(Gdiplus::Point(0, 0), Gdiplus::Point(0, h), top, bottom);
  g.FillPath(&fill, &path);
  Gdiplus::Pen pen(frame, 1.0f);
  g.DrawPath(&pen, &path);
}

namespace {

void Box(Gdiplus::Graphics& g, int size, Color frame, bool tick) {
  Gdiplus::SolidBrush white(Color(255, 255, 255, 255));
  // Fill and frame are size - 1 wide, so the 1-pixel frame's right and bottom edges land on the
  // last pixel, 15 for size 16.
  g.FillRectangle(&white, 0, 0, size - 1, size - 1);
  Gdiplus::Pen pen(frame, 1.0f);
  g.DrawRectangle(&pen, 0, 0, size - 1, size - 1);
  if (tick) {
    Gdiplus::Pen mark(Color(255, 20, 120, 40), 2.0f);
    // For size 16 the tick runs from (3, 8) down to (7, 12) and up to (13, 3).
    g.DrawLine(&mark, 3, size / 2, size / 2 - 1, size - 4);
    g.DrawLine(&mark, size / 2 - 1, size - 4, size - 3, 3);
  }
}

OwnedBitmap Dib(int w, int h, const std::function<void(HDC)>& paint) {
  OwnedBitmap bitmap(CreateTopDownDib32(w, h, nullptr));
  const MemoryDc dc = MemoryDc::CompatibleWith(nullptr);
  // selected is declared after dc, so it is destroyed first, while the DC still exists.
  const SelectedObject selected(dc.get(), bitmap.get());
  paint(dc.get());
  return bitmap;
}

// Right and bottom are exclusive as in ::FillRect, so (0, 0, w, h) covers the whole bitmap.
void FillRect(HDC dc, int l, int t, int r, int b, COLORREF colour) {
  RECT rect = {l, t, r, b};
  const OwnedBrush brush(::CreateSolidBrush(colour));
  ::FillRect(dc, &rect, brush.get());
}

// An input board: white inside a rounded frame of `frame`, with a soft
// inner shade along the top.
void Board(Gdiplus::Graphics& g, int w, int h, Color frame, Color glow) {
  Gdiplus::GraphicsPath path;
  RoundedOutline(path, w, h);
  Gdiplus::SolidBrush white(Color(255, 255, 255, 255));
  g.FillPath(&white, &path);
  // The shade fades from alpha 60 at y 1 to alpha 0 at y 5, over a 4-pixel band inside the frame.
  Gdiplus::LinearGradientBrush shade(Gdiplus::Point(0, 1), Gdiplus::Point(0, 5), Color(60, 0, 40, 90),
                                     Color(0, 0, 40, 90));
  g.FillRectangle(&shade, 2, 1, w - 4, 4);
  Gdiplus::Pen outer(glow, 1.0f);
  g.DrawPath(&outer, &path);
  Gdiplus::Pen pen(frame, 1.0f);
  // The outer rounded path uses glow. The square frame in the frame colour sits one pixel inside
  // it.
  g.DrawRectangle(&pen, 1, 1, w - 3, h - 3);
}

// The drop-down button: a chevron on a light square.
void DropButton(Gdiplus::Graphics& g, int w, int h, Color top, Color bottom, Color mark) {
  Gdiplus::LinearGradientBrush fill(Gdiplus::Point(0, 0), Gdiplus::Point(0, h), top, bottom);
  g.FillRectangle(&fill, 0, 0, w, h);
  Gdiplus::Pen line(Color(255, 200, 210, 225), 1.0f);
  // A one-pixel separator runs down the left edge, leaving two pixels free at the top and bottom.
  g.DrawLine(&line, 0, 2, 0, h - 3);
  Gdiplus::Pen chevron(mark, 2.0f);
  const int cx = w / 2, cy = h / 2;
  // The chevron spans 8 pixels around the centre. For the 20 x 22 image the centre is (10, 11), so
  // the tip is at (10, 13).
  g.DrawLine(&chevron, cx - 4, cy - 2, cx, cy + 2);
  g.DrawLine(&chevron, cx, cy + 2, cx + 4, cy - 2);
}

void WriteInputImages(const std::wstring& folder, ImageFiles& files) {
  const int w = 40, h = 28;
  // Each row names a file, its colours and the ImageFiles field that receives the path.
  const struct {
    const wchar_t* name;
    Color frame, glow;
    std::wstring* out;
  } boards[] = {{L"input_normal.png", Color(255, 150, 170, 200), Color(255, 215, 225, 240), &files.inputNormal},
                {L"input_hot.png", Color(255, 40, 120, 230), Color(255, 150, 200, 255), &files.inputHot}};
  // Write calls paint before it returns, so capturing the loop variable by reference holds for the
  // whole call.
  for (const auto& board : boards)
    *board.out =
        Write(folder, board.name, w, h, [&](Gdiplus::Graphics& g) { Board(g, w, h, board.frame, board.glow); });
  const int aw = 20, ah = 22;
  const struct {
    const wchar_t* name;
    Color top, bottom, mark;
    std::wstring* out;
  } arrows[] = {
      {L"drop_normal.png", Color(255, 250, 252, 255), Color(255, 225, 234, 246), Color(255, 70, 90, 120),
       &files.dropNormal},
      {L"drop_hot.png", Color(255, 230, 242, 255), Color(255, 190, 220, 255), Color(255, 30, 110, 220), &files.dropHot},
      {L"drop_pushed.png", Color(255, 150, 190, 240), Color(255, 110, 160, 230), Color(255, 255, 255, 255),
       &files.dropPushed}};
  for (const auto& arrow : arrows)
    *arrow.out = Write(folder, arrow.name, aw, ah,
                       [&](Gdiplus::Graphics& g) { DropButton(g, aw, ah, arrow.top, arrow.bottom, arrow.mark); });
  files.listSelect = Write(folder, L"list_select.png", 20, 20, [](Gdiplus::Graphics& g) {
    Gdiplus::LinearGradientBrush fill(Gdiplus::Point(0, 0), Gdiplus::Point(0, 20), Color(255, 70, 140, 235),
                                      Color(255, 40, 100, 200));
    g.FillRectangle(&fill, 0, 0, 20, 20);
  });
  files.editIcon = Write(folder, L"edit_icon.png", 16, 16, [](Gdiplus::Graphics& g) {
    // A small key: the sign of a password box.
    Gdiplus::Pen pen(Color(255, 60, 110, 190), 2.0f);
    g.DrawEllipse(&pen, 2, 2, 7, 7);
    g.DrawLine(&pen, 8, 8, 14, 14);
    g.DrawLine(&pen, 12, 12, 14, 10);
  });
}

}  // namespace

ImageFiles WriteImageFiles(const std::wstring& folder) {
  ::CreateDirectoryW(folder.c_str(), nullptr);
  ImageFiles files;
  // 100 x 30 is the size of the skinned push buttons the gallery creates.
  const int w = 100, h = 30;
  files.pushNormal = Write(folder, L"push_normal.png", w, h, [&](Gdiplus::Graphics& g) {
    Face(g, w, h, Color(255, 88, 150, 230), Color(255, 40, 100, 200), Color(255, 20, 60, 140));
  });
  files.pushHover = Write(folder, L"push_hover.png", w, h, [&](Gdiplus::Graphics& g) {
    Face(g, w, h, Color(255, 140, 195, 255), Color(255, 80, 150, 240), Color(255, 30, 90, 180));
  });
  files.pushPressed = Write(folder, L"push_pressed.png", w, h, [&](Gdiplus::Graphics& g) {
    Face(g, w, h, Color(255, 20, 70, 150), Color(255, 40, 100, 190), Color(255, 10, 40, 100));
  });
  files.pushFocus = Write(folder, L"push_focus.png", w, h, [&](Gdiplus::Graphics& g) {
    // The focus face keeps the normal colours and changes only the frame.
    Face(g, w, h, Color(255, 88, 150, 230), Color(255, 40, 100, 200), Color(255, 255, 150, 0));
  });
  files.checkOff = Write(folder, L"check_off.png", 16, 16,
                         [](Gdiplus::Graphics& g) { Box(g, 16, Color(255, 120, 120, 120), false); });
  files.checkOffHover = Write(folder, L"check_off_hover.png", 16, 16,
                              [](Gdiplus::Graphics& g) { Box(g, 16, Color(255, 30, 120, 230), false); });
  files.checkOn =
      Write(folder, L"check_on.png", 16, 16, [](Gdiplus::Graphics& g) { Box(g, 16, Color(255, 120, 120, 120), true); });
  files.checkOnHover = Write(folder, L"check_on_hover.png", 16, 16,
                             [](Gdiplus::Graphics& g) { Box(g, 16, Color(255, 30, 120, 230), true); });
  files.icon = Write(folder, L"icon.png", 16, 16, [](Gdiplus::Graphics& g) {
    Gdiplus::SolidBrush brush(Color(255, 230, 90, 40));
    g.FillEllipse(&brush, 1, 1, 14, 14);
    Gdiplus::SolidBrush dot(Color(255, 255, 255, 255));
    g.FillEllipse(&dot, 5, 5, 6, 6);
  });
  // A 9 x 5 downward triangle with its tip at (4, 4).
  files.arrow = Write(folder, L"arrow.png", 9, 5, [](Gdiplus::Graphics& g) {
    Gdiplus::Point points[3] = {{0, 0}, {8, 0}, {4, 4}};
    Gdiplus::SolidBrush brush(Color(255, 40, 40, 40));
    g.FillPolygon(&brush, points, 3);
  });
  files.panel = Write(folder, L"panel.png", 30, 30, [](Gdiplus::Graphics& g) {
    Face(g, 30, 30, Color(255, 255, 255, 255), Color(255, 225, 235, 248), Color(255, 120, 150, 200));
  });
  WriteInputImages(folder, files);
  return files;
}

OwnedBitmap MakeFaceBitmap(int w, int h, COLORREF colour) {
  return Dib(w, h, [&](HDC dc) {
    // Black is filled first, so the corners outside the rounded rectangle are black.
    FillRect(dc, 0, 0, w, h, RGB(0, 0, 0));
    const OwnedBrush brush(::CreateSolidBrush(colour));
    const OwnedPen pen(
        ::CreatePen(PS_SOLID, 1, RGB(GetRValue(colour) / 2, GetGValue(colour) / 2, GetBValue(colour) / 2)));
    const SelectedObject selectedBrush(dc, brush.get());
    const SelectedObject selectedPen(dc, pen.get());
    ::RoundRect(dc, 0, 0, w, h, 12, 12);
  });
}

OwnedBitmap MakeBoxBitmap(int size) {
  return Dib(size, size, [&](HDC dc) {
    FillRect(dc, 0, 0, size, size, RGB(110, 110, 110));
    // The white fill from 1 to size - 1 leaves a one-pixel grey frame on every edge.
    FillRect(dc, 1, 1, size - 1, size - 1, RGB(255, 255, 255));
  });
}

OwnedBitmap MakeTickBitmap(int size) {
  return Dib(size, size, [&](HDC dc) {
    FillRect(dc, 0, 0, size, size, RGB(0, 0, 0));
    // A green square inset by 4 on each side, 8 x 8 for size 16, on black.
    FillRect(dc, 4, 4, size - 4, size - 4, RGB(30, 150, 60));
  });
}

}  // namespace gallery
