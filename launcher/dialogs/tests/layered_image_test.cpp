// Images loaded for layered windows, and a layered window showing one over
// another window: opaque pixels cover it, transparent ones let it through.
#include <gtest/gtest.h>
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/layer_image.h"
#include "dialogs/layered_window.h"
#include "framework/framework.h"
#include "tests/support/scratch_folder.h"
#include "skin/image_cache.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Red fills the layered image's left half and blue the window below it, so one screen pixel tells
// which of the two shows there.
const COLORREF kRed = RGB(220, 30, 30), kBlue = RGB(20, 40, 200);

// Widens each byte to one wide character, which keeps ASCII paths as they are.
std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// Each test gets a scratch folder of its own, and GDI+ is started before any PNG is written into
// it.
class LayerImageTest : public ::testing::Test {
 protected:
  void SetUp() override { skintest::EnsureGdiplus(); }
  tessaria::test::ScratchFolder folder_;
  // The full wide path of `name` inside this test's scratch folder.
  std::wstring Path(const char* name) { return Wide(folder_.Path(name)); }
};

TEST_F(LayerImageTest, LoadsPixelsAndTellsTheFilesDepth) {
  dlgtest::WritePng(Path("half.png"), 4, 2, [](Gdiplus::Graphics& g) {
    Gdiplus::SolidBrush brush(Gdiplus::Color(128, 200, 100, 50));
    g.FillRectangle(&brush, 0, 0, 4, 2);
  });
  LayerImage image;
  // A load keeps straight (not premultiplied) colours in B, G, R, A byte order, so the
  // half-transparent fill reads back as written.
  ASSERT_TRUE(image.Load(Path("half.png").c_str()));
  EXPECT_EQ(32, image.fileBitsPerPixel());
  EXPECT_EQ(4, image.width());
  EXPECT_EQ(2, image.height());
  const std::uint8_t* p = image.bits();
  EXPECT_EQ(50, p[0]);
  EXPECT_EQ(100, p[1]);
  EXPECT_EQ(200, p[2]);
  EXPECT_EQ(128, p[3]);
  image.Premultiply();
  // A second call changes nothing: byte 0 stays 50*128/255 = 25 and does not drop to 25*128/255 =
  // 12.
  image.Premultiply();  // once per load
  // Integer division: 50*128/255 = 25, and 200*128/255 = 100.
  EXPECT_EQ(50 * 128 / 255, p[0]);
  EXPECT_EQ(200 * 128 / 255, p[2]);
  EXPECT_EQ(128, p[3]);
}

TEST_F(LayerImageTest, ReportsA24BitFileAndRefusesAMissingOne) {
  {
    Gdiplus::Bitmap rgb(6, 3, PixelFormat24bppRGB);
    CLSID png = {};
    UINT count = 0, size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    std::vector<BYTE> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    // Picks the PNG encoder by its MIME type, so the 24-bit bitmap is saved as a PNG of that
    // depth.
    for (UINT i = 0; i < count; ++i)
      if (std::wstring(encoders[i].MimeType) == L"image/png") png = encoders[i].Clsid;
    ASSERT_EQ(Gdiplus::Ok, rgb.Save(Path("rgb.png").c_str(), &png, nullptr));
  }
  LayerImage image;
  ASSERT_TRUE(image.Load(Path("rgb.png").c_str()));
  EXPECT_EQ(24, image.fileBitsPerPixel());
  // A failed load leaves the image null even though a good image was loaded before it.
  EXPECT_FALSE(image.Load(Path("missing.png").c_str()));
  EXPECT_TRUE(image.IsNull());
  EXPECT_FALSE(image.Load(nullptr));
}

TEST_F(LayerImageTest, ScalesToTruncatedSizes) {
  dlgtest::WriteSolidPng(Path("small.png"), 11, 7, kRed);
  LayerImage image;
  ASSERT_TRUE(image.Load(Path("small.png").c_str(), 1.5f));
  // The size is truncated: 11*1.5 = 16.5 gives 16, and 7*1.5 = 10.5 gives 10.
  EXPECT_EQ(16, image.width());   // 16.5
  EXPECT_EQ(10, image.height());  // 10.5
  // Byte 2 of the pixel at row 5, column 8 in 16-pixel rows of 4 bytes is red, and it keeps the
  // full 220 of the solid image.
  EXPECT_EQ(220, image.bits()[(5 * 16 + 8) * 4 + 2]);
}

TEST_F(LayerImageTest, LayeredWindowShowsOpaquePixelsAndLetsTransparentOnesThrough) {
  uitest::ScreenLock lock;
  const int x = 300, y = 220, w = 120, h = 80;
  skintest::PaintWindow below(x, y, w, h, [&](CDC* dc) { dc->FillSolidRect(0, 0, w, h, kBlue); });
  // Lets the window below paint before the layered window covers it.
  uitest::PumpFor(50);

  dlgtest::WritePng(Path("layer.png"), w, h, [&](Gdiplus::Graphics& g) {
    Gdiplus::SolidBrush red(Gdiplus::Color(255, GetRValue(kRed), GetGValue(kRed), GetBValue(kRed)));
    g.FillRectangle(&red, 0, 0, w / 2, h);  // right half stays fully transparent
  });
  LayerImage image;
  ASSERT_TRUE(image.Load(Path("layer.png").c_str()));
  // The colours are multiplied by alpha before the image goes to the layered window.
  image.Premultiply();

  CWnd layered;
  // The window is created 10x10; ApplyLayeredImage gives it the image's size, which is checked
  // below.
  ASSERT_TRUE(layered.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, L"layered", WS_POPUP,
                               CRect(x, y, x + 10, y + 10), nullptr, 0));
  ASSERT_TRUE(ApplyLayeredImage(layered.m_hWnd, image.Handle()));
  layered.ShowWindow(SW_SHOWNOACTIVATE);
  EXPECT_TRUE(layered.GetExStyle() & WS_EX_LAYERED);
  CRect placed;
  layered.GetWindowRect(&placed);
  EXPECT_EQ(CRect(x, y, x + w, y + h), placed);  // the image's size at the same place

  const RECT area = {x, y, x + w, y + h};
  // Polls the screen while pumping, because the layered window may appear on screen only some time
  // after it is shown.
  bool shown = uitest::PumpUntil([&] {
    dlgtest::ScreenPixels screen(area);
    // (20, 40) lies in the opaque red half; (100, 40) lies in the transparent half, where the blue
    // window below must show.
    return uitest::Near(screen.At(20, 40), kRed) && uitest::Near(screen.At(100, 40), kBlue);
  });
  // A fresh read after the wait, for the screenshot and the failure message.
  dlgtest::ScreenPixels screen(area);
  screen.SaveForReview(L"layered_window");
  EXPECT_TRUE(shown) << std::hex << screen.At(20, 40) << " " << screen.At(100, 40);
  layered.DestroyWindow();
  // Without a window there is nothing to apply the image to, so the call answers false.
  EXPECT_FALSE(ApplyLayeredImage(nullptr, image.Handle()));
}

}  // namespace
