// CImageCache (launcher only): GDI+ bitmaps by exact file name under one
// folder. Loads are attempted once: a failed bitmap is cached and returned
// like any other until Shutdown.
#pragma once
#include <map>
#include <string>
#include "skin/gdiplus_include.h"

class CImageCache {
 public:
  static CImageCache* Get();
  static void Shutdown();

  void SetFolder(const wchar_t* folder) { m_folder = folder != nullptr ? folder : L""; }
  Gdiplus::Bitmap* GetBitmap(const wchar_t* name);

  CImageCache(const CImageCache&) = delete;
  CImageCache& operator=(const CImageCache&) = delete;

 private:
  CImageCache();
  ~CImageCache();

  std::map<std::wstring, Gdiplus::Bitmap*> m_bitmaps;
  std::wstring m_folder;
  ULONG_PTR m_gdiplusToken = 0;
};
