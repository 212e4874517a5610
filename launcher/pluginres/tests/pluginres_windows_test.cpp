// The drawn pluginres folder as Windows reads it: GDI+ loads every image as
// 32-bit ARGB (the launcher refuses a splash of any other depth) with the
// transparency the windows rely on, and GDI takes the font file and finds
// its face.
#include <windows.h>
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/gdi_objects.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

// Every test reads the folder named by the build's PLUGINRES_DIR, passed through
// tessaria::test::HostPath.
fs::path Folder() { return fs::path(tessaria::test::HostPath(PLUGINRES_DIR)); }

// GDI+ must stay started while any Gdiplus::Bitmap lives. Each test declares this scope before its
// bitmaps, so the bitmaps are destroyed first.
class GdiplusScope {
 public:
  GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    // ok_ lets the destructor shut down only a GDI+ that actually started, and lets each test
    // assert it before loading anything.
    ok_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusScope() {
    if (ok_) Gdiplus::GdiplusShutdown(token_);
  }
  GdiplusScope(const GdiplusScope&) = delete;
  GdiplusScope& operator=(const GdiplusScope&) = delete;
  bool ok() const { return ok_; }

 private:
  ULONG_PTR token_ = 0;
  bool ok_ = false;
};

// A font file added for this process only, removed again at scope end.
class PrivateFont {
 public:
  // AddFontResourceExW returns the number of fonts added, or 0 on failure. FR_PRIVATE keeps the
  // face visible to this process only, and added_ lets the destructor remove only what was added.
  explicit PrivateFont(const std::wstring& path) : path_(path) {
    added_ = AddFontResourceExW(path_.c_str(), FR_PRIVATE, nullptr);
  }
  ~PrivateFont() {
    if (added_) RemoveFontResourceExW(path_.c_str(), FR_PRIVATE, nullptr);
  }
  PrivateFont(const PrivateFont&) = delete;
  PrivateFont& operator=(const PrivateFont&) = delete;
  int added() const { return added_; }

 private:
  std::wstring path_;
  int added_ = 0;
};

// Wraps the screen's device context from GetDC(nullptr) and releases it at scope end. The font
// test selects into it to learn which face GDI really picked.
class ScreenDc {
 public:
  ScreenDc() : dc_(GetDC(nullptr)) {}
  ~ScreenDc() {
    if (dc_) ReleaseDC(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

// directory_iterator does not recurse, so the font subfolder is skipped. The extension comparison
// is case-sensitive, so a ".PNG" file would not be listed.
std::vector<fs::path> Images() {
  std::vector<fs::path> images;
  for (const auto& entry : fs::directory_iterator(Folder())) {
    if (entry.path().extension() == ".png") images.push_back(entry.path());
  }
  return images;
}

TEST(PluginresOnWindows, EveryImageLoadsAsThirtyTwoBitArgb) {
  GdiplusScope gdiplus;
  ASSERT_TRUE(gdiplus.ok());
  const auto images = Images();
  // The lower bound keeps an empty or wrong folder from passing the loop below with nothing
  // checked.
  ASSERT_GE(images.size(), 60u);
  for (const auto& path : images) {
    Gdiplus::Bitmap bitmap(path.wstring().c_str());
    ASSERT_EQ(bitmap.GetLastStatus(), Gdiplus::Ok) << path.string();
    EXPECT_EQ(bitmap.GetPixelFormat(), PixelFormat32bppARGB) << path.string();
    EXPECT_GT(bitmap.GetWidth(), 0u) << path.string();
  }
}

TEST(PluginresOnWindows, SplashesAreTransparentAroundTheirPanel) {
  GdiplusScope gdiplus;
  ASSERT_TRUE(gdiplus.ok());
  for (const wchar_t* name : {L"start1_ch.png", L"start1_en.png"}) {
    Gdiplus::Bitmap splash((Folder() / name).wstring().c_str());
    ASSERT_EQ(splash.GetLastStatus(), Gdiplus::Ok);
    EXPECT_EQ(splash.GetWidth(), 960u);
    EXPECT_EQ(splash.GetHeight(), 640u);
    Gdiplus::Color corner, panel;
    // (5, 600) lies outside the panel and (400, 300) inside it. The expected alphas are 0 and 255.
    splash.GetPixel(5, 600, &corner);
    splash.GetPixel(400, 300, &panel);
    EXPECT_EQ(corner.GetA(), 0);
    EXPECT_EQ(panel.GetA(), 255);
  }
}

TEST(PluginresOnWindows, FontFileGivesTheWindowFontItsFace) {
  PrivateFont font((Folder() / L"font" / L"heiti.ttf").wstring());
  ASSERT_GT(font.added(), 0);
  LOGFONTW description = {};
  description.lfHeight = -14;
  description.lfCharSet = DEFAULT_CHARSET;
  wcscpy_s(description.lfFaceName, L"WenQuanYi Micro Hei");
  CFont handle;
  // A negative lfHeight asks GDI for a character height of 14, not a cell height.
  ASSERT_TRUE(handle.CreateFontIndirect(&description));
  ScreenDc dc;
  const HGDIOBJ old = SelectObject(dc.get(), handle);
  wchar_t face[LF_FACESIZE] = {};
  // GDI silently substitutes another face when the requested one is not available. Reading the
  // face back is therefore what shows the private font was matched.
  GetTextFaceW(dc.get(), LF_FACESIZE, face);
  // The Chinese product name has glyphs in it, not the missing-glyph box.
  WORD glyphs[4] = {};
  // With GGI_MARK_NONEXISTING_GLYPHS, a character the font lacks comes back as 0xFFFF, which the
  // loop below rejects. The return value is the count of indices written.
  const DWORD found = GetGlyphIndicesW(dc.get(), L"\u6cf0\u8428\u5229\u4e9a", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  // The old font is selected back before the CFont is destroyed, since GDI should not delete an
  // object still selected into a DC.
  SelectObject(dc.get(), old);
  EXPECT_STREQ(face, L"WenQuanYi Micro Hei");
  ASSERT_EQ(found, 4u);
  for (WORD glyph : glyphs) EXPECT_NE(glyph, 0xFFFF);
}

}  // namespace
