/*
 * A process-wide cache made on first Get, which also starts GDI+; GetBitmap loads each name once
 * from the folder and keeps it, and Shutdown deletes every bitmap, stops GDI+ and clears the
 * instance so a later Get starts again.
 */
#include "skin/image_cache.h"

namespace {
CImageCache* g_instance = nullptr;
}

CImageCache::CImageCache() {
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&m_gdiplusToken, &input, nullptr);
}

CImageCache::~CImageCache() {
  for (auto& entry : m_bitmaps) delete entry.second;
  m_bitmaps.clear();
  if (m_gdiplusToken != 0) Gdiplus::GdiplusShutdown(m_gdiplusToken);
}

CImageCache* CImageCache::Get() {
  if (g_instance == nullptr) g_instance = new CImageCache;
  return g_instance;
}

void CImageCache::Shutdown() {
  delete g_instance;
  g_instance = nullptr;
}

Gdiplus::Bitmap* CImageCache::GetBitmap(const wchar_t* name) {
  // A null name is looked up and cached as an empty name.
  std::wstring key = name != nullptr ? name : L"";
  auto found = m_bitmaps.find(key);
  if (found != m_bitmaps.end()) return found->second;
  // The folder is followed directly by the name; the caller's folder ends with its separator.
  Gdiplus::Bitmap* bitmap = new Gdiplus::Bitmap((m_folder + key).c_str());
  m_bitmaps[key] = bitmap;
  return bitmap;
}
