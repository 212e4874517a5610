/*
 * Saves a GDI+ bitmap as PNG through the installed encoder whose MIME type is image/png. The call
 * fails when GDI+ reports no encoders, when none matches, or when Save fails.
 */
#include "skin/png_writer.h"
#include <vector>

namespace {
bool FindEncoder(const wchar_t* mimeType, CLSID* clsid) {
  UINT count = 0, size = 0;
  if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
  // The codec array and the strings it points to share one block of the reported size.
  std::vector<BYTE> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
  for (UINT i = 0; i < count; ++i) {
    if (lstrcmpW(encoders[i].MimeType, mimeType) == 0) {
      *clsid = encoders[i].Clsid;
      return true;
    }
  }
  return false;
}
}  // namespace

bool SaveBitmapAsPng(Gdiplus::Bitmap& bitmap, const wchar_t* path) {
  CLSID png = {};
  return FindEncoder(L"image/png", &png) && bitmap.Save(path, &png, nullptr) == Gdiplus::Ok;
}
