// The render manager: the reference-counted image cache and where it looks
// for files, fonts, and the GDI drawing helpers (gradients drawn into a
// real window, the fall-backs into memory).
#include <gtest/gtest.h>
#include "skin/msimg_functions.h"
#include "skin/render_manager.h"
#include "skin/skin_control.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Reads one pixel of a cached image. It selects the image's bitmap into a memory DC made
// compatible with the screen and reads the pixel with GetPixel. It then selects the DC's previous
// object back before deleting the DC, so the bitmap is not left selected into a DC that no longer
// exists.
COLORREF PixelOf(CImageEx* image, int x, int y) {
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, image->ImageToBitmap());
  COLORREF c = ::GetPixel(dc, x, y);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return c;
}

// Every case uses the one process-wide manager, so cached images from earlier cases can still be
// there. That is why counts are compared with a value taken at the start of a case rather than
// with zero. SetUp starts GDI+ before any image is loaded.
class RenderManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { skintest::EnsureGdiplus(); }
  CRenderManager* m_manager = CRenderManager::GetInstance();
};

// Two loads of one path give one shared image with a count of 2. Each RemoveImage drops one
// reference. Once the count reaches 0 the entry leaves the cache, so the cache size returns to its
// starting value.
TEST_F(RenderManagerTest, ImagesAreSharedAndCountedByPath) {
  std::wstring path = skintest::MakeSolidImage(L"counted.png", 4, 4, RGB(9, 9, 9));
  size_t before = m_manager->CachedImageCount();
  CImageEx* first = m_manager->GetImage(path.c_str());
  // The second load uses a separate string, so the cache has to match the path's text, not the
  // pointer to it.
  CImageEx* second = m_manager->GetImage(std::wstring(path).c_str());  // another text, same path
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(2, m_manager->ReferenceCount(path.c_str()));

  // RemoveImage takes the pointer by reference and clears the caller's variable. The other
  // holder's pointer still reaches a live image until its own release.
  m_manager->RemoveImage(first);
  EXPECT_EQ(nullptr, first);
  EXPECT_EQ(4, second->GetWidth());  // still alive for the other holder
  m_manager->RemoveImage(second);
  EXPECT_EQ(nullptr, second);
  EXPECT_EQ(0, m_manager->ReferenceCount(path.c_str()));
  EXPECT_EQ(before, m_manager->CachedImageCount());

  // This image was never loaded through the cache. The case also passes a null pointer, and only
  // requires that the call returns.
  CImageEx stranger;
  CImageEx* unknown = &stranger;
  m_manager->RemoveImage(unknown);
  EXPECT_EQ(&stranger, unknown);  // an image the cache does not know is left alone
  CImageEx* none = nullptr;
  m_manager->RemoveImage(none);
}

// A null path, an empty path, a missing file and an unknown resource name each return null, and
// none of them adds a cache entry.
TEST_F(RenderManagerTest, FailedLoadsLeaveNoEntry) {
  size_t before = m_manager->CachedImageCount();
  EXPECT_EQ(nullptr, m_manager->GetImage(nullptr));
  EXPECT_EQ(nullptr, m_manager->GetImage(L""));
  EXPECT_EQ(nullptr, m_manager->GetImage(L"no-such-image.png"));
  // With a resource type as the second argument, the first argument names a resource in the
  // resource module instead of a file.
  EXPECT_EQ(nullptr, m_manager->GetImage(L"NOPE", reinterpret_cast<LPCWSTR>(RT_RCDATA)));
  EXPECT_EQ(before, m_manager->CachedImageCount());
}

// The executable's folder must be reported without a trailing backslash. It is checked against the
// module path cut at its last backslash.
TEST_F(RenderManagerTest, TheExecutablesFolderWinsOverTheCurrentFolder) {
  wchar_t exeFolder[MAX_PATH] = {};
  ASSERT_TRUE(m_manager->GetWorkDirectory(exeFolder, MAX_PATH));
  wchar_t self[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(std::wstring(self).substr(0, std::wstring(self).rfind(L'\\')), exeFolder);

  // The process id is part of the name because this file is written into the executable's folder,
  // which other test processes share.
  const std::wstring name = L"skin-where-" + std::to_wstring(::GetCurrentProcessId()) + L".png";
  std::wstring inScratch = skintest::MakeSolidImage(name, 2, 2, RGB(0, 0, 255));
  std::wstring inExeFolder = std::wstring(exeFolder) + L"\\" + name;
  ASSERT_TRUE(
      ::CopyFileW(skintest::MakeSolidImage(L"red.png", 2, 2, RGB(255, 0, 0)).c_str(), inExeFolder.c_str(), FALSE));
  // The current folder is saved here and restored at the end, because the lookup below depends on
  // it and later cases must not see the scratch folder as current.
  wchar_t previous[MAX_PATH] = {};
  ::GetCurrentDirectoryW(MAX_PATH, previous);
  ::SetCurrentDirectoryW(skintest::ScratchFolder().c_str());

  // Both folders now hold a file of this name: red in the executable's folder, blue in the current
  // folder. Red is expected, so the executable's folder is searched first.
  CImageEx* image = m_manager->GetImage(name.c_str());
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(RGB(255, 0, 0), PixelOf(image, 0, 0));
  // Releasing the only reference empties the entry, so the next GetImage reads the disk again
  // instead of returning the cached red image.
  m_manager->RemoveImage(image);

  ::DeleteFileW(inExeFolder.c_str());  // now only the current folder has it
  image = m_manager->GetImage(name.c_str());
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(RGB(0, 0, 255), PixelOf(image, 0, 0));
  m_manager->RemoveImage(image);
  ::SetCurrentDirectoryW(previous);
  (void)inScratch;
}

// Pointing the resource module at this test executable makes SKINPNG load from its resources; the
// image is expected to be 4 pixels wide. The module is set back to null afterwards, so later cases
// do not look in this one.
TEST_F(RenderManagerTest, ResourceImagesComeFromTheResourceModule) {
  m_manager->SetResInstance(::GetModuleHandleW(nullptr));
  CImageEx* image = m_manager->GetImage(L"SKINPNG", reinterpret_cast<LPCWSTR>(RT_RCDATA));
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(4, image->GetWidth());
  m_manager->RemoveImage(image);
  m_manager->SetResInstance(nullptr);
}

// ClearImage empties the cache even though this image was never released.
TEST_F(RenderManagerTest, ClearImageEmptiesTheCache) {
  CImageEx* image = m_manager->GetImage(skintest::MakeSolidImage(L"clear.png", 2, 2, 0).c_str());
  ASSERT_NE(nullptr, image);
  m_manager->ClearImage();
  EXPECT_EQ(0u, m_manager->CachedImageCount());
}

// The default font is expected to carry the face text and height shown, with a negative lfHeight,
// which in a LOGFONT means a character height in pixels.
TEST_F(RenderManagerTest, Fonts) {
  LOGFONTW lf = {};
  ASSERT_TRUE(::GetObjectW(m_manager->GetDeaultFont(), sizeof(lf), &lf));
  EXPECT_STREQ(L"./pluginres/font/heiti.ttf", lf.lfFaceName);
  EXPECT_EQ(-13, lf.lfHeight);
  EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);

  // Walks indexes until the first null. The resulting count is therefore one past the last font,
  // which is the slot the next AddFont fills.
  int count = 0;
  while (m_manager->GetFont(count) != nullptr) ++count;
  EXPECT_EQ(nullptr, m_manager->GetFont(count));
  EXPECT_EQ(nullptr, m_manager->GetFont(-1));
  // The last argument is not a charset value itself: 11 is expected to give RUSSIAN_CHARSET and 1
  // to give DEFAULT_CHARSET. Size 14 becomes lfHeight -14, and the bold flag gives a weight of at
  // least FW_BOLD.
  m_manager->AddFont(L"WenQuanYi Micro Hei", 14, true, true, false, 11);
  ASSERT_NE(nullptr, m_manager->GetFont(count));
  EXPECT_EQ(m_manager->GetFont(count), m_manager->GetEndFont());
  ASSERT_TRUE(::GetObjectW(m_manager->GetEndFont(), sizeof(lf), &lf));
  EXPECT_EQ(RUSSIAN_CHARSET, lf.lfCharSet);
  EXPECT_EQ(-14, lf.lfHeight);
  EXPECT_GE(lf.lfWeight, FW_BOLD);
  EXPECT_TRUE(lf.lfUnderline);
  EXPECT_FALSE(lf.lfItalic);
  m_manager->AddFont(L"WenQuanYi Micro Hei", 12, false, false, true, 1);
  ASSERT_TRUE(::GetObjectW(m_manager->GetEndFont(), sizeof(lf), &lf));
  EXPECT_EQ(DEFAULT_CHARSET, lf.lfCharSet);
  EXPECT_TRUE(lf.lfItalic);

  HFONT oldDefault = m_manager->GetDeaultFont();
  // LOGFONT holds at most 31 characters plus the terminator, so the longer face name comes back
  // cut to 31. The replaced default handle must stay a valid GDI object.
  m_manager->SetDefaultFont(L"A face name longer than thirty-one characters", 20, false, false, false);
  ASSERT_TRUE(::GetObjectW(m_manager->GetDeaultFont(), sizeof(lf), &lf));
  EXPECT_EQ(31u, wcslen(lf.lfFaceName));
  EXPECT_EQ(-20, lf.lfHeight);
  EXPECT_NE(0u, ::GetObjectType(oldDefault));  // controls holding the old default keep a valid font
}

TEST_F(RenderManagerTest, TextSizeAndCentring) {
  HDC dc = ::GetDC(nullptr);
  // Null text measures as 0 by 0. The call also leaves the DC in TRANSPARENT background mode,
  // which is checked below.
  SIZE none = m_manager->GetTextSize(dc, nullptr, m_manager->GetDeaultFont(), 0);
  EXPECT_EQ(0, none.cx);
  EXPECT_EQ(0, none.cy);
  SIZE wide = m_manager->GetTextSize(dc, L"WWWW", m_manager->GetDeaultFont(), 0);
  SIZE narrow = m_manager->GetTextSize(dc, L"ii", m_manager->GetDeaultFont(), 0);
  EXPECT_GT(wide.cx, narrow.cx);
  EXPECT_EQ(TRANSPARENT, ::GetBkMode(dc));
  ::ReleaseDC(nullptr, dc);

  // A 10 by 10 box in a 15 by 15 area leaves 5 spare pixels. They are split 3 before and 2 after,
  // giving left and top 3 and right 13.
  ISkinControl control;
  RECT area = {0, 0, 15, 15}, out = {};
  control.CalcCenterRect(area, 10, 10, out);
  EXPECT_EQ(3, out.left);
  EXPECT_EQ(3, out.top);
  EXPECT_EQ(13, out.right);
}

TEST_F(RenderManagerTest, GradientsLinesAndFramesInAWindow) {
  uitest::ScreenLock screen;
  skintest::PaintWindow window(60, 60, 200, 100, [&](CDC* dc) {
    HDC h = dc->GetSafeHdc();
    dc->FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
    // Gradient colours are read as alpha, red, green, blue from the high byte down, unlike
    // COLORREF. So 0xFFFF0000 is opaque red, and an alpha of 0 leaves the white fill untouched.
    m_manager->DrawGradient(h, CRect(0, 0, 40, 40), 0x00FF0000, 0x000000FF, false, 64);  // both alphas 0
    m_manager->DrawGradient(h, CRect(50, 0, 150, 20), 0xFFFF0000, 0xFF0000FF, false, 64);
    m_manager->DrawGradient(h, CRect(50, 30, 70, 90), 0xFF00FF00, 0xFF000000, true, 64);
    m_manager->DrawGradient(h, CRect(80, 30, 120, 70), 0x80000000, 0x80000000, false, 64);
    m_manager->DrawRect(h, CRect(130, 30, 170, 70), 2, RGB(0, 0, 255));
    m_manager->DrawLine(h, CRect(175, 10, 175, 90), 1, RGB(255, 0, 0), PS_SOLID);
    m_manager->DrawColor(h, CRect(180, 10, 190, 20), RGB(0, 128, 0));
  });
  uitest::Repaint(window.m_hWnd);
  uitest::Capture shot(window.m_hWnd);
  EXPECT_EQ(RGB(255, 255, 255), shot.At(20, 20));  // "high bytes 0 draw nothing"
  EXPECT_TRUE(uitest::Near(RGB(255, 0, 0), shot.At(50, 10), 10)) << std::hex << shot.At(50, 10);
  // Halfway along the 100-pixel red-to-blue band, red and blue are each about half, giving roughly
  // 128 and 127.
  EXPECT_TRUE(uitest::Near(RGB(128, 0, 127), shot.At(100, 10), 10)) << std::hex << shot.At(100, 10);
  EXPECT_TRUE(uitest::Near(RGB(0, 0, 255), shot.At(149, 10), 10));
  EXPECT_TRUE(uitest::Near(RGB(0, 255, 0), shot.At(60, 30), 10));
  EXPECT_TRUE(uitest::Near(RGB(0, 0, 0), shot.At(60, 89), 10));
  // Black at alpha 0x80 over white gives about 127 grey.
  EXPECT_TRUE(uitest::Near(RGB(127, 127, 127), shot.At(100, 50), 3)) << std::hex << shot.At(100, 50);
  // The frame is 2 pixels wide and drawn inside the rectangle, so x 131 is blue. The centre stays
  // white because the rectangle is not filled.
  EXPECT_EQ(RGB(0, 0, 255), shot.At(131, 50));  // inside-frame pen
  EXPECT_EQ(RGB(255, 255, 255), shot.At(150, 50));
  EXPECT_EQ(RGB(255, 0, 0), shot.At(175, 50));
  EXPECT_EQ(RGB(0, 128, 0), shot.At(185, 15));
}

// The expected band counts follow this rule: the largest power of two not above the step count,
// kept between 2 and 64. For example, 31 gives 16, 3 gives 2, 0 gives 2 and 500 gives 64.
TEST(MsimgFallbacks, BandsAndPerPixelBlend) {
  const struct {
    int steps, bands;
  } table[] = {{0, 2}, {3, 2}, {4, 4}, {8, 8}, {16, 16}, {31, 16}, {32, 32}, {64, 64}, {500, 64}};
  for (const auto& row : table) EXPECT_EQ(row.bands, skin::GradientBandCount(row.steps)) << row.steps;

  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateDIB32(80, 10));
  HGDIOBJ old = dc.SelectObject(&bitmap);
  // Here the colours are also read as red-green-blue from the high byte, so 0xFF0000 gives red.
  // Five steps give 4 bands over 80 pixels, 20 pixels each, so x 0 and x 19 match while x 20
  // starts the next band.
  skin::FillGradientBands(dc, CRect(0, 0, 80, 10), 0xFF0000, 0x0000FF, false, 5);  // 4 bands of 20
  EXPECT_EQ(RGB(255, 0, 0), dc.GetPixel(5, 5));
  EXPECT_EQ(dc.GetPixel(0, 5), dc.GetPixel(19, 5));
  EXPECT_NE(dc.GetPixel(19, 5), dc.GetPixel(20, 5));
  EXPECT_EQ(RGB(0, 0, 255), dc.GetPixel(79, 5));

  CDC over;
  over.CreateCompatibleDC(nullptr);
  CBitmap black;
  ASSERT_TRUE(black.CreateDIB32(10, 10));  // zero-filled: black
  HGDIOBJ oldOver = over.SelectObject(&black);
  dc.FillSolidRect(0, 0, 80, 10, RGB(255, 255, 255));
  // Blends the zero-filled black source over white at alpha 128 into x 10 to 19: 255 times 127
  // over 255 gives 127 at x 15. x 25 lies outside the blend and stays white.
  skin::BlendPerPixel(dc, 10, 0, 10, 10, over, 128);
  EXPECT_TRUE(uitest::Near(RGB(127, 127, 127), dc.GetPixel(15, 5), 1));
  EXPECT_EQ(RGB(255, 255, 255), dc.GetPixel(25, 5));
  // The previous bitmaps are selected back before the DCs and bitmaps go out of scope, because a
  // bitmap still selected into a DC cannot be deleted.
  over.SelectObject(oldOver);
  dc.SelectObject(old);
}

}  // namespace
