// Owning wrappers of GDI objects: each object deletes the handle it holds
// when it is destroyed, unless the handle was detached first.
#pragma once
#include <windows.h>

// The header of a top-down 32-bit RGB DIB of cx x cy pixels.
BITMAPINFO TopDownDibInfo32(int cx, int cy);
// A top-down 32-bit DIB section, or nullptr; *bits receives its pixels when
// bits is non-null.
HBITMAP CreateTopDownDib32(int cx, int cy, void** bits);

class CGdiObject {
 public:
  CGdiObject() = default;
  virtual ~CGdiObject() { DeleteObject(); }
  CGdiObject(const CGdiObject&) = delete;
  CGdiObject& operator=(const CGdiObject&) = delete;

  HGDIOBJ m_hObject = nullptr;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ h);
  HGDIOBJ Detach();
  BOOL DeleteObject();
  int GetObject(int size, void* buffer) const { return ::GetObjectW(m_hObject, size, buffer); }
  operator HGDIOBJ() const { return m_hObject; }
};

class CBitmap : public CGdiObject {
 public:
  BOOL CreateBitmap(int cx, int cy, UINT planes, UINT bitsPerPixel, const void* bits);
  BOOL CreateCompatibleBitmap(HDC dc, int cx, int cy);
  // A top-down 32-bit DIB section; *bits receives its pixels when non-null.
  BOOL CreateDIB32(int cx, int cy, void** bits = nullptr);
  int GetBitmap(BITMAP* info) const { return GetObject(sizeof(BITMAP), info); }
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
};

class CFont : public CGdiObject {
 public:
  BOOL CreateFontIndirect(const LOGFONTW* lf);
  BOOL CreatePointFont(int tenthsOfPoint, const wchar_t* face, HDC dc = nullptr);
  int GetLogFont(LOGFONTW* lf) const { return GetObject(sizeof(LOGFONTW), lf); }
  operator HFONT() const { return static_cast<HFONT>(m_hObject); }
};

class CBrush : public CGdiObject {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour);
  operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
};

class CPen : public CGdiObject {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour);
  operator HPEN() const { return static_cast<HPEN>(m_hObject); }
};

class CRgn : public CGdiObject {
 public:
  BOOL CreateRectRgn(int l, int t, int r, int b);
  BOOL CreateRectRgnIndirect(const RECT* rect);
  BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h);
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
  operator HRGN() const { return static_cast<HRGN>(m_hObject); }
};
