// The image progress bar in a dialog: its styles once attached, the filled
// part by position and scale, an empty range, and where the caption goes.
#include <gtest/gtest.h>
#include "dialogs/tests/dialog_test_support.h"
#include "dialogs/x_progress_ctrl.h"
#include "dialogs/tests/dialogs_test_resource.h"
#include "framework/framework.h"
#include "tests/support/scratch_folder.h"
#include "skin/image_cache.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

const COLORREF kTrack = RGB(80, 80, 80), kFill = RGB(40, 200, 60);
const int kBarW = 200, kBarH = 43;

class ProgressHost : public CDialog {
 public:
  ProgressHost() : CDialog(IDD_PROGRESS_HOST) {}
  CXProgressCtrl bar_;

 protected:
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_TEST_PROGRESS, bar_); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetWindowPos(nullptr, 120, 120, kBarW + 40, kBarH + 40, SWP_NOZORDER | SWP_NOACTIVATE);
    bar_.MoveWindow(10, 10, kBarW, kBarH);
    return FALSE;
  }
};

class XProgressCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::EnsureGdiplus();
    std::string folder = folder_.Path();
    CImageCache::Get()->SetFolder((std::wstring(folder.begin(), folder.end()) + L"\\").c_str());
    ASSERT_TRUE(host_.Create(IDD_PROGRESS_HOST));
  }
  // The cache lets go of this case's images, so that its folder can go.
  void TearDown() override {
    host_.DestroyWindow();
    CImageCache::Shutdown();
  }

  // Images under names of this case.
  void UseImages(const std::wstring& tag, int trackW, int fillW) {
    const std::string folder = folder_.Path();
    const std::wstring base(folder.begin(), folder.end());
    dlgtest::WriteSolidPng(base + L"\\bk_" + tag + L".png", trackW, 24, kTrack);
    dlgtest::WriteSolidPng(base + L"\\fill_" + tag + L".png", fillW, 20, kFill);
    host_.bar_.SetBackgroundImage((L"bk_" + tag + L".png").c_str());
    host_.bar_.SetFillImage((L"fill_" + tag + L".png").c_str());
  }
  // The progress view takes the layered style off the bar before showing it.
  void ShowLikeTheProgressView(int lower, int upper, int pos) {
    host_.bar_.ModifyStyleEx(WS_EX_LAYERED | WS_EX_STATICEDGE, 0);
    host_.bar_.SetRange32(lower, upper);
    host_.bar_.SetPos(pos);
    uitest::Repaint(host_.m_hWnd);
  }
  uitest::Capture Shot() { return uitest::Capture(host_.bar_.m_hWnd); }

  uitest::ScreenLock lock_;
  tessaria::test::ScratchFolder folder_;
  ProgressHost host_;
};

TEST_F(XProgressCtrlTest, AttachingDropsTheBordersAndMakesItLayered) {
  CXProgressCtrl& bar = host_.bar_;
  EXPECT_EQ(0u, bar.GetStyle() & WS_BORDER);
  EXPECT_EQ(0u, bar.GetExStyle() & WS_EX_STATICEDGE);
  EXPECT_NE(0u, bar.GetExStyle() & WS_EX_LAYERED);
  EXPECT_FLOAT_EQ(1.0f, bar.scale());
}

TEST_F(XProgressCtrlTest, AQuarterOfTheRangeFillsAQuarterOfTheFillImage) {
  UseImages(L"quarter", 120, 100);
  ShowLikeTheProgressView(0, 1000, 250);
  uitest::Capture shot = Shot();
  EXPECT_EQ(kFill, shot.At(2, 10));
  EXPECT_EQ(kFill, shot.At(26, 21));  // 25 columns from x = 2, 20 rows from y = 2
  EXPECT_EQ(kTrack, shot.At(27, 10));
  EXPECT_EQ(kTrack, shot.At(10, 23));
  EXPECT_EQ(kTrack, shot.At(119, 10));
  EXPECT_EQ(CXProgressCtrl::kUncoveredColour, shot.At(120, 10));  // beyond the empty bar
  EXPECT_EQ(CXProgressCtrl::kUncoveredColour, shot.At(10, 30));

  host_.bar_.SetPos(1000);
  uitest::Repaint(host_.m_hWnd);
  EXPECT_EQ(kFill, Shot().At(101, 10));
  EXPECT_EQ(kTrack, Shot().At(102, 10));
}

TEST_F(XProgressCtrlTest, TheScaleWidensTheBarAndItsFill) {
  UseImages(L"scaled", 120, 100);
  host_.bar_.SetScale(1.5f);
  ShowLikeTheProgressView(0, 1000, 250);
  uitest::Capture shot = Shot();
  EXPECT_EQ(kTrack, shot.At(179, 10));  // 120 * 1.5
  EXPECT_EQ(CXProgressCtrl::kUncoveredColour, shot.At(181, 10));
  EXPECT_EQ(kFill, shot.At(37, 10));  // 25 * 1.5 = 37 columns from x = 2
  EXPECT_EQ(kTrack, shot.At(41, 10));
  EXPECT_EQ(kTrack, shot.At(20, 23));  // the height stays the image's
}

TEST_F(XProgressCtrlTest, AnEmptyRangeDrawsNoFill) {
  UseImages(L"empty", 120, 100);
  ShowLikeTheProgressView(5, 5, 5);
  EXPECT_EQ(kTrack, Shot().At(5, 10));
}

// The caption is centred in its area: the overseas placement moves the area
// 80 pixels to the left of the bar's origin.
TEST_F(XProgressCtrlTest, TheCaptionIsCentredInItsArea) {
  UseImages(L"caption", kBarW, kBarW);
  auto captionCentre = [&](int x) {
    host_.bar_.SetTextPlacement(x, kBarW);
    host_.bar_.SetProgressText(L"\u6B63\u5728\u66F4\u65B0 50%");
    ShowLikeTheProgressView(0, 1000, 0);
    uitest::Capture shot = Shot();
    CRect onScreen;
    host_.bar_.GetWindowRect(&onScreen);
    dlgtest::ScreenPixels(onScreen).SaveForReview(x == 0 ? L"progress_caption" : L"progress_caption_overseas");
    long sum = 0, count = 0;
    for (int y = 20; y < kBarH; ++y)
      for (int cx = 0; cx < kBarW; ++cx)
        if (uitest::Near(shot.At(cx, y), CXProgressCtrl::kTextColour, 40)) {
          sum += cx;
          ++count;
        }
    EXPECT_GT(count, 10) << "caption pixels at x " << x;
    return count > 0 ? static_cast<int>(sum / count) : -1;
  };
  EXPECT_NEAR(kBarW / 2, captionCentre(0), 12);
  EXPECT_NEAR(kBarW / 2 - 80, captionCentre(-80), 12);
}

}  // namespace

// The caption is drawn where the key colour shows the window below: a pixel
// blended between text and key would show as a pink fringe on screen.
TEST_F(XProgressCtrlTest, TheCaptionHasNoEdgesBlendedWithTheKeyColour) {
  UseImages(L"fringe", kBarW, kBarW);
  host_.bar_.SetTextPlacement(0, kBarW);
  host_.bar_.SetProgressText(L"\u6B63\u5728\u66F4\u65B0 87%");
  ShowLikeTheProgressView(0, 1000, 0);
  uitest::Capture shot = Shot();
  int text = 0, blended = 0;
  for (int y = 24; y < kBarH; ++y)  // below the 24-row track image
    for (int x = 0; x < kBarW; ++x) {
      const COLORREF c = shot.At(x, y);
      if (c == CXProgressCtrl::kTextColour)
        ++text;
      else if (c != CXProgressCtrl::kUncoveredColour)
        ++blended;
    }
  EXPECT_GT(text, 10);
  EXPECT_EQ(0, blended);
}
