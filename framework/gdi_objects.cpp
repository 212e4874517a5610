/*
 * Implements the creation and ownership calls of the GDI wrappers. Each Create function hands the
 * new handle straight to Attach, which takes it only when the object is empty and the handle is
 * non-null, so a failed Win32 call answers FALSE. DeleteObject detaches before deleting, which
 * leaves the object empty again. The top-down 32-bit DIB helpers build the header and the section
 * for CBitmap::CreateDIB32 and for any caller that wants a raw HBITMAP.
 */
#include "framework/gdi_objects.h"

BOOL CGdiObject::Attach(HGDIOBJ h) {
  // Refusing when a handle is already held means a held handle is never overwritten; refusing null
  // turns a failed creation into FALSE.
  if (m_hObject != nullptr || h == nullptr) return FALSE;
  m_hObject = h;
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (m_hObject == nullptr) return FALSE;
  // Detach clears m_hObject first, so a second call, such as the destructor's, answers FALSE
  // instead of deleting twice.
  return ::DeleteObject(Detach());
}

BOOL CBitmap::CreateBitmap(int cx, int cy, UINT planes, UINT bitsPerPixel, const void* bits) {
  return Attach(::CreateBitmap(cx, cy, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateCompatibleBitmap(HDC dc, int cx, int cy) { return Attach(::CreateCompatibleBitmap(dc, cx, cy)); }

BITMAPINFO TopDownDibInfo32(int cx, int cy) {
  BITMAPINFO bmi = {};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = cx;
  // A negative height makes the rows run top to bottom in memory: for cy = 10, biHeight = -10 and
  // row 0 is the top row.
  bmi.bmiHeader.biHeight = -cy;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}

HBITMAP CreateTopDownDib32(int cx, int cy, void** bits) {
  const BITMAPINFO bmi = TopDownDibInfo32(cx, cy);
  void* pixels = nullptr;
  HBITMAP h = ::CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bits != nullptr) *bits = pixels;
  return h;
}

BOOL CBitmap::CreateDIB32(int cx, int cy, void** bits) { return Attach(CreateTopDownDib32(cx, cy, bits)); }

BOOL CFont::CreateFontIndirect(const LOGFONTW* lf) { return Attach(::CreateFontIndirectW(lf)); }

BOOL CFont::CreatePointFont(int tenthsOfPoint, const wchar_t* face, HDC dc) {
  // Borrows the screen DC only when the caller gave none, and only that borrowed DC is released
  // below.
  HDC screen = dc != nullptr ? dc : ::GetDC(nullptr);
  LOGFONTW lf = {};
  lf.lfCharSet = DEFAULT_CHARSET;
  // Converts tenths of a point to pixels: tenths * dpi / 720. For 90 (9 pt) at 96 dpi, MulDiv
  // gives 12, and the negative sign asks for a character height of 12 rather than a cell height.
  lf.lfHeight = -MulDiv(tenthsOfPoint, ::GetDeviceCaps(screen, LOGPIXELSY), 720);
  lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  if (dc == nullptr) ::ReleaseDC(nullptr, screen);
  return CreateFontIndirect(&lf);
}

BOOL CBrush::CreateSolidBrush(COLORREF colour) { return Attach(::CreateSolidBrush(colour)); }

BOOL CPen::CreatePen(int style, int width, COLORREF colour) { return Attach(::CreatePen(style, width, colour)); }

BOOL CRgn::CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }

BOOL CRgn::CreateRectRgnIndirect(const RECT* rect) { return Attach(::CreateRectRgnIndirect(rect)); }

BOOL CRgn::CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode) {
  // b may be null, as for modes such as RGN_COPY that read only one source.
  return ::CombineRgn(*this, *a, b != nullptr ? static_cast<HRGN>(*b) : nullptr, mode);
}
