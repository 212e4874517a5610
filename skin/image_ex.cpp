/*
 * Wraps a GDI+ bitmap that copies share: copying and assigning carry only the bitmap pointer and
 * nine-part margins, and only DestroyImage frees the bitmap and its stream. Images load from a
 * file, or from a copy of a resource in a memory stream that lives as long as the bitmap. Every
 * drawing call goes through Stretch, which maps a source rectangle onto a destination with an
 * optional constant translucency; the nine-grid Draw cuts both rectangles into nine pieces by the
 * margins.
 */
#include "skin/image_ex.h"
#include <cstring>

CImageEx::CImageEx() = default;

// The copy starts with no stream and no GDI bitmap, so its destructor deletes neither.
CImageEx::CImageEx(const CImageEx& other) : m_pBitmap(other.m_pBitmap), m_rcNinePart(other.m_rcNinePart) {}

CImageEx& CImageEx::operator=(const CImageEx& other) {
  if (this != &other) {
    m_pBitmap = other.m_pBitmap;
    m_rcNinePart = other.m_rcNinePart;
  }
  return *this;
}

CImageEx::~CImageEx() {
  // The GDI+ bitmap may be shared with copies: only DestroyImage frees it.
  if (m_hBitmap != nullptr) ::DeleteObject(m_hBitmap);
}

BOOL CImageEx::LoadImageW(const wchar_t* path) {
  // Loading into an object that already has a bitmap fails and keeps the first image; DestroyImage
  // must come first.
  if (m_pBitmap != nullptr || path == nullptr) return FALSE;
  Gdiplus::Bitmap* bitmap = new Gdiplus::Bitmap(path);
  if (bitmap == nullptr) return FALSE;
  // GDI+ reports a missing or unreadable file through the status, not by failing the allocation.
  if (bitmap->GetLastStatus() != Gdiplus::Ok) {
    delete bitmap;
    return FALSE;
  }
  m_pBitmap = bitmap;
  return TRUE;
}

BOOL CImageEx::LoadImageW(HINSTANCE module, const wchar_t* name, const wchar_t* type) {
  if (m_pBitmap != nullptr) return FALSE;
  HRSRC resource = ::FindResourceW(module, name, type);
  if (resource == nullptr) return FALSE;
  DWORD size = ::SizeofResource(module, resource);
  HGLOBAL loaded = ::LoadResource(module, resource);
  const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return FALSE;
  // The resource bytes are copied into movable global memory because the stream needs memory it
  // can own; with TRUE the stream frees it on its last release.
  HGLOBAL copy = ::GlobalAlloc(GMEM_MOVEABLE, size);
  if (copy == nullptr) return FALSE;
  void* target = ::GlobalLock(copy);
  std::memcpy(target, bytes, size);
  ::GlobalUnlock(copy);
  IStream* stream = nullptr;
  if (::CreateStreamOnHGlobal(copy, TRUE, &stream) != S_OK) {
    ::GlobalFree(copy);
    return FALSE;
  }
  Gdiplus::Bitmap* bitmap = new Gdiplus::Bitmap(stream);
  if (bitmap == nullptr || bitmap->GetLastStatus() != Gdiplus::Ok) {
    delete bitmap;
    // Releasing the stream also frees the copied memory, since the stream was made to delete it on
    // release.
    stream->Release();
    return FALSE;
  }
  m_pBitmap = bitmap;
  // Kept because GDI+ may read from the stream for as long as the bitmap lives.
  m_pStream = stream;
  return TRUE;
}

// Also true for a bitmap whose last GDI+ call failed, not only for one never loaded.
bool CImageEx::IsNull() { return m_pBitmap == nullptr || m_pBitmap->GetLastStatus() != Gdiplus::Ok; }

int CImageEx::GetWidth() {
  if (m_pBitmap == nullptr) return 0;
  UINT width = m_pBitmap->GetWidth();
  // A failing status gives 0, so callers size the image as empty.
  return m_pBitmap->GetLastStatus() == Gdiplus::Ok ? static_cast<int>(width) : 0;
}

int CImageEx::GetHeight() {
  if (m_pBitmap == nullptr) return 0;
  UINT height = m_pBitmap->GetHeight();
  return m_pBitmap->GetLastStatus() == Gdiplus::Ok ? static_cast<int>(height) : 0;
}

bool CImageEx::DestroyImage() {
  delete m_pBitmap;
  m_pBitmap = nullptr;
  if (m_pStream != nullptr) {
    m_pStream->Release();
    m_pStream = nullptr;
  }
  if (m_hBitmap != nullptr) {
    ::DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
  }
  return true;
}

bool CImageEx::Stretch(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH, BYTE alpha) {
  if (m_pBitmap == nullptr) return false;
  Gdiplus::Graphics graphics(dc->GetSafeHdc());
  graphics.SetPageUnit(Gdiplus::UnitPixel);
  Gdiplus::Rect dest(x, y, cx, cy);
  // Mirrored edges for the filter: a stretched piece takes no dark halo
  // from the transparent outside of its source rectangle.
  Gdiplus::ImageAttributes attributes;
  attributes.SetWrapMode(Gdiplus::WrapModeTileFlipXY);
  // At 255 no matrix is set, so the drawing is opaque and skips the colour transform.
  if (alpha != 255) {
    // Colours pass through unchanged and only alpha is scaled: alpha 128 multiplies each pixel's
    // alpha by about 0.502.
    Gdiplus::ColorMatrix matrix = {
        {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, alpha / 255.0f, 0}, {0, 0, 0, 0, 1}}};
    attributes.SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault, Gdiplus::ColorAdjustTypeBitmap);
  }
  graphics.DrawImage(m_pBitmap, dest, srcX, srcY, srcW, srcH, Gdiplus::UnitPixel, &attributes);
  return true;
}

bool CImageEx::DrawImage(CDC* dc, int x, int y) { return DrawImage(dc, x, y, GetWidth(), GetHeight()); }

bool CImageEx::DrawImage(CDC* dc, int x, int y, int cx, int cy) {
  return Stretch(dc, x, y, cx, cy, 0, 0, GetWidth(), GetHeight(), 255);
}

bool CImageEx::DrawImage(CDC* dc, RECT& dest) {
  return DrawImage(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top);
}

bool CImageEx::DrawImage(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY) {
  // Source and destination sizes are the same here, so this copies the part at (srcX, srcY)
  // without scaling.
  return Stretch(dc, x, y, cx, cy, srcX, srcY, cx, cy, 255);
}

bool CImageEx::DrawImage(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH) {
  return Stretch(dc, x, y, cx, cy, srcX, srcY, srcW, srcH, 255);
}

bool CImageEx::AlphaDrawImage(CDC* dc, int x, int y, BYTE alpha) {
  int width = GetWidth(), height = GetHeight();
  return Stretch(dc, x, y, width, height, 0, 0, width, height, alpha);
}

bool CImageEx::AlphaDrawImage(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY, BYTE alpha) {
  return Stretch(dc, x, y, cx, cy, srcX, srcY, cx, cy, alpha);
}

bool CImageEx::AlphaDrawImage(CDC* dc, int x, int y, int cx, int cy, int srcX, int srcY, int srcW, int srcH,
                              BYTE alpha) {
  return Stretch(dc, x, y, cx, cy, srcX, srcY, srcW, srcH, alpha);
}

bool CImageEx::Draw(CDC* dc, int x, int y, int cx, int cy, int l, int t, int r, int b) {
  if (m_pBitmap == nullptr) return false;
  // Pieces keep the margins' sizes at the edges of both rectangles: a 30x30 image with margins of
  // 10 drawn into 100x50 at (0, 0) has its top edge take source x 10 to 20 and stretch it over x
  // 10 to 90.
  const int W = GetWidth(), H = GetHeight();
  struct Piece {
    int dx, dy, dw, dh, sx, sy, sw, sh;
  };
  const Piece pieces[] = {
      {x, y, l, t, 0, 0, l, t},                                            // top left
      {x, y + t, l, cy - t - b, 0, t, l, H - t - b},                       // left
      {x + l, y, cx - l - r, t, l, 0, W - l - r, t},                       // top
      {x + cx - r, y, r, t, W - r, 0, r, t},                               // top right
      {x + cx - r, y + t, r, cy - t - b, W - r, t, r, H - t - b},          // right
      {x + l, y + cy - b, cx - l - r, b, l, H - b, W - l - r, b},          // bottom
      {x + cx - r, y + cy - b, r, b, W - r, H - b, r, b},                  // bottom right
      {x, y + cy - b, l, b, 0, H - b, l, b},                               // bottom left
      {x + l, y + t, cx - l - r, cy - t - b, l, t, W - l - r, H - t - b},  // centre
  };
  for (const Piece& p : pieces) {
    // Any piece without size is skipped: zero margins draw only the centre, and a destination
    // narrower than l + r drops the top, bottom and centre pieces.
    if (p.dw <= 0 || p.dh <= 0 || p.sw <= 0 || p.sh <= 0) continue;
    Stretch(dc, p.dx, p.dy, p.dw, p.dh, p.sx, p.sy, p.sw, p.sh, 255);
  }
  // True whenever a bitmap is there, whatever each piece's Stretch returned.
  return true;
}

bool CImageEx::Draw(CDC* dc, const RECT& dest, const RECT& margins) {
  return Draw(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, margins.left, margins.top,
              margins.right, margins.bottom);
}

bool CImageEx::Draw(CDC* dc, const RECT& dest) { return Draw(dc, dest, m_rcNinePart); }

void CImageEx::SetNinePart(const RECT* margins) {
  // A null pointer keeps the current margins.
  if (margins != nullptr) m_rcNinePart = *margins;
}

HBITMAP CImageEx::ImageToBitmap() {
  if (m_pBitmap == nullptr) return nullptr;
  HBITMAP bitmap = nullptr;
  if (m_pBitmap->GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &bitmap) != Gdiplus::Ok) return nullptr;
  // On failure the previous handle stays; on success it is deleted and replaced, so this object
  // holds at most one handle.
  if (m_hBitmap != nullptr) ::DeleteObject(m_hBitmap);
  m_hBitmap = bitmap;
  return m_hBitmap;
}
