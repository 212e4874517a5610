// The launcher's image cache: exact names under the folder, failed loads
// cached, a fresh instance after Shutdown.
#include <gtest/gtest.h>
#include "skin/image_cache.h"
#include "skin/tests/skin_test_support.h"

namespace {

TEST(ImageCache, NamesAreExactAndFailuresAreCached) {
  skintest::MakeSolidImage(L"Cached.png", 3, 3, RGB(1, 2, 3));
  CImageCache* cache = CImageCache::Get();
  EXPECT_EQ(cache, CImageCache::Get());
  cache->SetFolder((skintest::ScratchFolder() + L"\\").c_str());

  Gdiplus::Bitmap* found = cache->GetBitmap(L"Cached.png");
  ASSERT_NE(nullptr, found);
  EXPECT_EQ(Gdiplus::Ok, found->GetLastStatus());
  EXPECT_EQ(3u, found->GetWidth());
  EXPECT_EQ(found, cache->GetBitmap(L"Cached.png"));

  // Another case is another entry (the file system may still find the file).
  EXPECT_NE(found, cache->GetBitmap(L"CACHED.png"));

  Gdiplus::Bitmap* missing = cache->GetBitmap(L"missing.png");
  ASSERT_NE(nullptr, missing);
  EXPECT_NE(Gdiplus::Ok, missing->GetLastStatus());
  // Once failed, always the same failed object, even after the file appears.
  skintest::MakeSolidImage(L"missing.png", 2, 2, RGB(1, 2, 3));
  EXPECT_EQ(missing, cache->GetBitmap(L"missing.png"));
  EXPECT_EQ(0u, missing->GetWidth());

  skintest::MakeSolidImage(L"Other.png", 2, 2, RGB(1, 2, 3));
  cache->SetFolder(nullptr);  // null counts as empty: names are then relative to the current folder
  EXPECT_NE(Gdiplus::Ok, cache->GetBitmap(L"Other.png")->GetLastStatus());
  EXPECT_EQ(found, cache->GetBitmap(L"Cached.png"));  // entries are kept by name, whatever the folder

  CImageCache::Shutdown();
  CImageCache::Shutdown();  // nothing left to shut down
  CImageCache* fresh = CImageCache::Get();
  fresh->SetFolder((skintest::ScratchFolder() + L"\\").c_str());
  Gdiplus::Bitmap* reloaded = fresh->GetBitmap(L"missing.png");
  EXPECT_EQ(Gdiplus::Ok, reloaded->GetLastStatus());  // a fresh cache tries again
  CImageCache::Shutdown();
}

}  // namespace
