/*
 * Loads an image file through GDI+ into a 32-bit DIB section, scaled with bicubic filtering when
 * asked, and lets the caller premultiply it in place. Load resets the object first, so any failure
 * leaves it empty.
 */
#include "dialogs/layer_image.h"
#include <cstring>
#include <memory>
#include "dialogs/premultiply.h"
#include "skin/gdiplus_include.h"

namespace {

// Copies the ARGB pixels of `source` (non-premultiplied) into `bits`, a
// top-down w x h 32-bit buffer.
bool CopyPixels(Gdiplus::Bitmap& source, std::uint8_t* bits, int w, int h) {
  Gdiplus::Rect area(0, 0, w, h);
  Gdiplus::BitmapData data = {};
  // Locking in 32bppARGB has GDI+ convert any file format; rows are copied one by one because the
  // stride may differ from w * 4.
  if (source.LockBits(&area, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &data) != Gdiplus::Ok) return false;
  for (int y = 0; y < h; ++y)
    std::memcpy(bits + static_cast<size_t>(y) * w * 4, static_cast<const std::uint8_t*>(data.Scan0) + y * data.Stride,
                static_cast<size_t>(w) * 4);
  source.UnlockBits(&data);
  return true;
}

}  // namespace

bool LayerImage::Load(const wchar_t* path, float scale) {
  Destroy();
  if (path == nullptr) return false;
  Gdiplus::Bitmap file(path);
  if (file.GetLastStatus() != Gdiplus::Ok || file.GetWidth() == 0 || file.GetHeight() == 0) return false;
  // Read from the file before scaling, since the scaled copy is always 32-bit.
  const int fileBits = static_cast<int>(Gdiplus::GetPixelFormatSize(file.GetPixelFormat()));
  int w = static_cast<int>(file.GetWidth());
  int h = static_cast<int>(file.GetHeight());
  Gdiplus::Bitmap* source = &file;
  std::unique_ptr<Gdiplus::Bitmap> scaled;
  if (scale != 1.0f) {
    // Sizes truncate: 200 x 100 at scale 1.5 gives 300 x 150, and a scale small enough to reach 0
    // fails.
    w = static_cast<int>(static_cast<float>(w) * scale);
    h = static_cast<int>(static_cast<float>(h) * scale);
    if (w <= 0 || h <= 0) return false;
    scaled.reset(new Gdiplus::Bitmap(w, h, PixelFormat32bppARGB));
    Gdiplus::Graphics graphics(scaled.get());
    graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
    graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
    graphics.DrawImage(&file, Gdiplus::Rect(0, 0, w, h), 0, 0, static_cast<INT>(file.GetWidth()),
                       static_cast<INT>(file.GetHeight()), Gdiplus::UnitPixel);
    source = scaled.get();
  }
  void* bits = nullptr;
  if (!bitmap_.CreateDIB32(w, h, &bits) || bits == nullptr) return false;
  if (!CopyPixels(*source, static_cast<std::uint8_t*>(bits), w, h)) {
    // Released so IsNull reports the failed load.
    bitmap_.DeleteObject();
    return false;
  }
  bits_ = static_cast<std::uint8_t*>(bits);
  width_ = w;
  height_ = h;
  fileBitsPerPixel_ = fileBits;
  return true;
}

void LayerImage::Destroy() {
  bitmap_.DeleteObject();
  bits_ = nullptr;
  width_ = height_ = fileBitsPerPixel_ = 0;
  premultiplied_ = false;
}

void LayerImage::Premultiply() {
  if (IsNull() || premultiplied_) return;
  ::GdiFlush();
  // The flush before this finishes any pending GDI drawing into the DIB, so the direct rewrite of
  // the pixels sees it.
  PremultiplyAlpha(bits_, Pitch(), width_, height_);
  // The flag, cleared by Destroy, keeps a second call from darkening the colours again.
  premultiplied_ = true;
}

bool LoadPremultiplied(LayerImage& image, const wchar_t* path) {
  // On failure the image is left empty and nothing is premultiplied.
  if (!image.Load(path)) return false;
  image.Premultiply();
  return true;
}
