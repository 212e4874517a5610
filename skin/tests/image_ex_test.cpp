// CImageEx drawn into real windows: nine-grid pieces (with zero borders and
// a destination too small for them), partial and translucent drawing,
// resource images and the GDI bitmap copy.
#include <gtest/gtest.h>
#include "skin/image_ex.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// A 30 x 30 image whose nine pieces for borders (5, 6, 7, 8) have their own colours.
const int L = 5, T = 6, R = 7, B = 8;
// Rows run top to bottom and columns left to right, so kPiece[0][0] is the top-left corner and
// kPiece[1][1] the centre. With the borders above, the columns start at x 0, 5 and 23 and the rows
// at y 0, 6 and 22. The centre piece is therefore 18 x 16 pixels.
const COLORREF kPiece[3][3] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)},
                               {RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)},
                               {RGB(128, 0, 0), RGB(0, 128, 0), RGB(0, 0, 128)}};
const COLORREF kWhite = RGB(255, 255, 255);

// Fills the nine rectangles between the cut lines in xs and ys. For example, piece [2][2] spans x
// 23..29 and y 22..29, a 7 x 8 corner matching R and B. Returns the path that MakeImage gives
// back, which the fixture loads.
std::wstring NineColourImage() {
  return skintest::MakeImage(L"nine.png", 30, 30, [](Gdiplus::Graphics& g) {
    const int xs[4] = {0, L, 30 - R, 30}, ys[4] = {0, T, 30 - B, 30};
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 3; ++col) {
        COLORREF c = kPiece[row][col];
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c)));
        g.FillRectangle(&brush, xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]);
      }
  });
}

// Every case starts with the nine-colour image loaded into m_image, and TearDown destroys it
// again.
class ImageExTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::EnsureGdiplus();
    ASSERT_TRUE(m_image.LoadImageW(NineColourImage().c_str()));
  }
  void TearDown() override { m_image.DestroyImage(); }

  // Paints the window white, then `draw`, and captures it.
  uitest::Capture Shoot(const std::function<void(CDC*)>& draw) {
    // The white fill covers the whole 160 x 120 area drawn, so any pixel that `draw` leaves alone
    // reads back as exact white.
    skintest::PaintWindow window(40, 40, 160, 120, [&](CDC* dc) {
      dc->FillSolidRect(0, 0, 160, 120, kWhite);
      draw(dc);
    });
    // The capture is taken while the window still exists; only the captured pixels leave this
    // function.
    uitest::Repaint(window.m_hWnd);
    return uitest::Capture(window.m_hWnd);
  }

  uitest::ScreenLock m_screenLock;
  CImageEx m_image;
};

TEST_F(ImageExTest, NineGridKeepsCornersAndStretchesEdgesAndCentre) {
  // The destination spans x 10..109 and y 10..89, so the middle pieces are stretched to 88 x 66
  // while the corners keep their source size.
  uitest::Capture shot = Shoot([&](CDC* dc) { m_image.Draw(dc, 10, 10, 100, 80, L, T, R, B); });
  // The middle of each destination piece shows its source piece.
  const int xs[3] = {10 + L / 2, 10 + 50, 110 - R / 2 - 1};
  // In the same way, 13 lies in the top row (10..15), 50 lies in the middle, and 90 - 4 - 1 = 85
  // lies in the bottom row (82..89).
  const int ys[3] = {10 + T / 2, 10 + 40, 90 - B / 2 - 1};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      EXPECT_TRUE(uitest::Near(kPiece[row][col], shot.At(xs[col], ys[row]), 12))
          << "piece " << row << "," << col << " got " << std::hex << shot.At(xs[col], ys[row]);
  // Corners keep their size: one pixel past the top-left corner is the top edge.
  EXPECT_TRUE(uitest::Near(kPiece[0][1], shot.At(10 + L + 2, 10 + 1), 12));
  // (5, 5) is above and left of the destination, and (115, 95) is past its bottom-right corner.
  EXPECT_EQ(kWhite, shot.At(5, 5));  // nothing outside the destination
  EXPECT_EQ(kWhite, shot.At(115, 95));
}

TEST_F(ImageExTest, ZeroBordersAreAPlainStretch) {
  // A 30-pixel source is drawn 90 pixels wide, a factor of 3.
  uitest::Capture shot = Shoot([&](CDC* dc) { m_image.Draw(dc, 10, 10, 90, 90, 0, 0, 0, 0); });
  // 3x stretch: source pixel (1, 1) lands near (13, 13), (28, 28) near (94, 94).
  EXPECT_TRUE(uitest::Near(kPiece[0][0], shot.At(13, 13), 12));
  // (55, 55) maps back to source (15, 15), inside the centre piece (x 5..22, y 6..21).
  EXPECT_TRUE(uitest::Near(kPiece[1][1], shot.At(55, 55), 12));
  // (95, 95) maps back to about (28, 28), inside the bottom-right piece (x 23..29, y 22..29).
  EXPECT_TRUE(uitest::Near(kPiece[2][2], shot.At(95, 95), 12));
}

TEST_F(ImageExTest, ADestinationSmallerThanTheBordersDrawsOnlyTheCorners) {
  // The 10 x 10 destination is narrower than L + R = 12 and shorter than T + B = 14, so no room is
  // left for edges or the centre.
  uitest::Capture shot = Shoot([&](CDC* dc) { m_image.Draw(dc, 20, 20, 10, 10, L, T, R, B); });
  EXPECT_TRUE(uitest::Near(kPiece[0][0], shot.At(21, 21), 12));
  EXPECT_TRUE(uitest::Near(kPiece[0][2], shot.At(28, 21), 12));
  EXPECT_TRUE(uitest::Near(kPiece[2][0], shot.At(21, 29), 12));
  EXPECT_TRUE(uitest::Near(kPiece[2][2], shot.At(28, 29), 12));
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) {
      // The wider tolerance of 40 also catches a centre colour blended into a corner. ASSERT stops
      // at the first bad pixel instead of reporting thousands of them.
      ASSERT_FALSE(uitest::Near(kPiece[1][1], shot.At(x, y), 40)) << "centre drawn at " << x << "," << y;
      // Outside the 10 x 10 square, everything must stay exact white, so the corners are clipped
      // to the destination and not drawn at full size.
      if (x < 20 || y < 20 || x >= 30 || y >= 30) {
        ASSERT_EQ(kWhite, shot.At(x, y)) << x << "," << y;
      }
    }
}

TEST_F(ImageExTest, PartialAndTranslucentDrawing) {
  CImageEx blue;
  ASSERT_TRUE(blue.LoadImageW(skintest::MakeSolidImage(L"blue.png", 20, 20, RGB(0, 0, 255)).c_str()));
  uitest::Capture shot = Shoot([&](CDC* dc) {
    // Copies the 7 x 8 source block at (23, 22) to the origin. The white pixel at x = R + 1 shows
    // that the copy is only R wide.
    m_image.DrawImage(dc, 0, 0, R, B, 30 - R, 30 - B);  // the bottom-right piece, unscaled
    blue.AlphaDrawImage(dc, 40, 40, 128);
    // Alpha 0 leaves the white background untouched.
    blue.AlphaDrawImage(dc, 70, 40, 0);
    // A 10 x 10 source block is stretched to 20 x 20 at (100, 40). With alpha 255, the middle
    // reads exact blue.
    blue.AlphaDrawImage(dc, 100, 40, 20, 20, 0, 0, 10, 10, 255);  // stretched piece, opaque
  });
  EXPECT_TRUE(uitest::Near(kPiece[2][2], shot.At(3, 3), 12));
  EXPECT_EQ(kWhite, shot.At(R + 1, 3));
  EXPECT_TRUE(uitest::Near(RGB(127, 127, 255), shot.At(50, 50), 3)) << std::hex << shot.At(50, 50);
  EXPECT_EQ(kWhite, shot.At(80, 50));
  EXPECT_EQ(RGB(0, 0, 255), shot.At(110, 50));
  blue.DestroyImage();
}

// A default-constructed image reports null and zero size. Its draw calls return false even with a
// null DC, and converting it to a bitmap gives null.
TEST(ImageEx, EmptyImagesDrawNothingAndLoadOnce) {
  skintest::EnsureGdiplus();
  CImageEx image;
  EXPECT_TRUE(image.IsNull());
  EXPECT_EQ(0, image.GetWidth());
  EXPECT_FALSE(image.DrawImage(nullptr, 0, 0));
  EXPECT_FALSE(image.Draw(nullptr, 0, 0, 10, 10, 1, 1, 1, 1));
  EXPECT_EQ(nullptr, image.ImageToBitmap());
  // A failed load leaves the image null.
  EXPECT_FALSE(image.LoadImageW(L"Z:\\no\\such\\image.png"));
  EXPECT_TRUE(image.IsNull());
  ASSERT_TRUE(image.LoadImageW(skintest::MakeSolidImage(L"once.png", 3, 2, RGB(1, 2, 3)).c_str()));
  // A second load into a loaded image fails and keeps the first image, so the 3 x 2 size still
  // comes from once.png.
  EXPECT_FALSE(image.LoadImageW(skintest::MakeSolidImage(L"twice.png", 3, 2, RGB(1, 2, 3)).c_str()));
  EXPECT_EQ(3, image.GetWidth());
  EXPECT_EQ(2, image.GetHeight());
  image.DestroyImage();
  EXPECT_TRUE(image.IsNull());
}

// Loads the SKINPNG RT_RCDATA resource of the test executable, which is 4 x 2. Loading a resource
// into a loaded image fails just as a file load does.
TEST(ImageEx, ResourceImageAndItsBitmapOnBlack) {
  skintest::EnsureGdiplus();
  CImageEx image;
  ASSERT_TRUE(image.LoadImageW(::GetModuleHandleW(nullptr), L"SKINPNG", reinterpret_cast<LPCWSTR>(RT_RCDATA)));
  EXPECT_EQ(4, image.GetWidth());
  EXPECT_EQ(2, image.GetHeight());
  EXPECT_FALSE(image.LoadImageW(::GetModuleHandleW(nullptr), L"SKINPNG", reinterpret_cast<LPCWSTR>(RT_RCDATA)));
  CImageEx missing;
  // An unknown resource name makes the load fail.
  EXPECT_FALSE(missing.LoadImageW(::GetModuleHandleW(nullptr), L"NOPE", reinterpret_cast<LPCWSTR>(RT_RCDATA)));

  CImageEx translucent;
  // The image is 2 x 1: pixel (0, 0) is opaque green.
  ASSERT_TRUE(translucent.LoadImageW(skintest::MakeImage(L"half.png", 2, 1, [](Gdiplus::Graphics& g) {
                                       Gdiplus::SolidBrush brush(Gdiplus::Color(255, 0, 200, 0));
                                       g.FillRectangle(&brush, 0, 0, 1, 1);  // pixel (1, 0) stays fully transparent
                                     }).c_str()));
  // The fully transparent pixel reads back black, so the GDI copy is not composited over a light
  // background.
  HBITMAP bitmap = translucent.ImageToBitmap();
  ASSERT_NE(nullptr, bitmap);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  EXPECT_EQ(RGB(0, 200, 0), ::GetPixel(dc, 0, 0));
  EXPECT_EQ(RGB(0, 0, 0), ::GetPixel(dc, 1, 0));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  image.DestroyImage();
  translucent.DestroyImage();
}

}  // namespace
