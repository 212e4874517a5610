// CImageEx: a GDI+ bitmap with plain, stretched, partial, translucent and
// nine-grid drawing onto a CDC. Copies share one GDI+ bitmap; whoever owns
// the image (usually the render manager's cache) calls DestroyImage.
#pragma once
#include "framework/dc.h"
#include "skin/gdiplus_include.h"
#include "skin/veneer_export.h"

class VENEER_API CImageEx {
 public:
  CImageEx();
  CImageEx(const CImageEx& other);
  CImageEx& operator=(const CImageEx& other);
  virtual ~CImageEx();

  BOOL LoadImageW(const wchar_t* path);
  BOOL LoadImageW(HINSTANCE module, const wchar_t* name, const wchar_t* type);
  bool IsNull();
  int GetWidth();
  int GetHeight();
  bool DestroyImage();

  bool DrawImage(CDC* dc, int x, int y);
  bool DrawImage(CDC* dc, int x, int y, int cx, int cy);
  bool DrawImage(CDC* dc, RECT& dest);
  bool DrawImage(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY);
  bool DrawImage(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH);
  bool AlphaDrawImage(CDC* dc, int x, int y, BYTE alpha);
  bool AlphaDrawImage(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY, BYTE alpha);
  bool AlphaDrawImage(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH, BYTE alpha);

  // Nine-grid drawing: corners unscaled, edges stretched along, centre stretched both ways.
  bool Draw(CDC* dc, int x, int y, int cx, int cy, int l, int t, int r, int b);
  bool Draw(CDC* dc, const RECT& dest, const RECT& margins);
  bool Draw(CDC* dc, const RECT& dest);
  void SetNinePart(const RECT* margins);
  RECT GetNinePart() const { return m_rcNinePart; }

  // A GDI bitmap of the image on opaque black, kept by this object
  // (replaced by the next call, deleted with the object).
  HBITMAP ImageToBitmap();

  Gdiplus::Bitmap* GetBitmap() const { return m_pBitmap; }

 private:
  bool Stretch(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH, BYTE alpha);

  Gdiplus::Bitmap* m_pBitmap = nullptr;
  IStream* m_pStream = nullptr;  // a resource image decodes from this stream for the bitmap's lifetime
  RECT m_rcNinePart = {0, 0, 0, 0};
  HBITMAP m_hBitmap = nullptr;
};
