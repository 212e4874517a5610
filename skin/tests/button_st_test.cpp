// CButtonST in a real dialog: images by state with the key colour showing
// the parent, check boxes, fitting, disabled drawing, focus on disable,
// double clicks and the button's own copies of the bitmaps.
#include <gtest/gtest.h>
#include "skin/tests/skin_host_dialog.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

const COLORREF kDialog = CSkinDialog::kBackgroundColour;
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
const int kW = 16, kH = 12;

// A 32-bit kW x kH bitmap of one colour whose top-left 4 x 4 corner is `key`.
HBITMAP MakeBitmap(COLORREF colour, COLORREF key = RGB(0, 0, 0)) {
  CBitmap bitmap;
  bitmap.CreateDIB32(kW, kH);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc.SelectObject(&bitmap);
  dc.FillSolidRect(0, 0, kW, kH, colour);
  dc.FillSolidRect(0, 0, 4, 4, key);
  dc.SelectObject(old);
  return static_cast<HBITMAP>(bitmap.Detach());
}

COLORREF PixelOf(CWnd& wnd, int x, int y) {
  uitest::Repaint(::GetParent(wnd.m_hWnd));
  return uitest::Capture(wnd.m_hWnd).At(x, y);
}

class ButtonSTTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::EnsureGdiplus();
    ::SetCursorPos(2, 2);
    ASSERT_TRUE(m_dialog.Create(IDD_SKIN_HOST));
    m_dialog.SetForegroundWindow();
    for (COLORREF c : {kGreen, kRed, kBlue}) m_bitmaps.push_back(MakeBitmap(c));
  }
  void TearDown() override {
    ::SetCursorPos(2, 2);
    m_dialog.DestroyWindow();
    for (HBITMAP b : m_bitmaps) {
      EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), ::GetObjectType(b));  // ours stay ours
      ::DeleteObject(b);
    }
  }
  void Click(CWnd& wnd, UINT message) {
    wnd.PostMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(kW / 2, kH / 2));
  }

  uitest::ScreenLock m_screenLock;  // before the dialog: held for the whole case
  SkinHostDialog m_dialog;
  std::vector<HBITMAP> m_bitmaps;  // hover, normal, pressed
};

TEST_F(ButtonSTTest, ShowsNormalHoverAndPressedWithTheParentThroughTheKey) {
  CButtonST& b = m_dialog.m_stPush;
  CRect before;
  b.GetWindowRect(&before);
  ASSERT_EQ(0u, b.SetImages(m_bitmaps[0], 0, m_bitmaps[1], 0, m_bitmaps[2], 0));
  b.FitToImage();
  CRect after;
  b.GetWindowRect(&after);
  EXPECT_EQ(before.TopLeft(), after.TopLeft());
  EXPECT_EQ(CSize(kW, kH), after.Size());

  EXPECT_EQ(kRed, PixelOf(b, 8, 6));
  EXPECT_EQ(kDialog, PixelOf(b, 1, 1));  // key colour: the dialog shows through

  ::SetCursorPos(after.left + 8, after.top + 6);
  bool real = uitest::PumpUntil([&] { return PixelOf(b, 8, 6) == kGreen; }, 1500);
  if (!real) {
    b.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(8, 6));
    uitest::PumpFor(50);
  }
  RecordProperty("hover_by_real_cursor", real ? "yes" : "no (posted mouse move)");
  EXPECT_EQ(kGreen, PixelOf(b, 8, 6));

  Click(b, WM_LBUTTONDOWN);
  uitest::PumpFor(30);
  EXPECT_EQ(kBlue, PixelOf(b, 8, 6));
  Click(b, WM_LBUTTONUP);
  uitest::PumpFor(30);
  ::SetCursorPos(2, 2);
  uitest::PumpUntil([&] { return PixelOf(b, 8, 6) == kRed; }, 1500);
  EXPECT_EQ(kRed, PixelOf(b, 8, 6));  // hover ended when the mouse left
}

TEST_F(ButtonSTTest, OnlyImageZeroShowsEverywhereButPressed) {
  CButtonST& b = m_dialog.m_stPush;
  ASSERT_EQ(0u, b.SetImages(m_bitmaps[0], 0, nullptr, 0, nullptr, 0));
  b.FitToImage();
  EXPECT_EQ(kGreen, PixelOf(b, 8, 6));
  Click(b, WM_LBUTTONDOWN);
  uitest::PumpFor(30);
  EXPECT_EQ(kDialog, PixelOf(b, 8, 6));  // nothing drawn while pressed
  Click(b, WM_LBUTTONUP);
}

TEST_F(ButtonSTTest, CheckBoxTogglesBetweenBoxAndTick) {
  CButtonST& b = m_dialog.m_stCheck;
  HBITMAP box = MakeBitmap(RGB(255, 255, 255));
  CBitmap tick;  // black (the key) except a blue middle
  tick.CreateDIB32(kW, kH);
  {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ old = dc.SelectObject(&tick);
    dc.FillSolidRect(6, 4, 4, 4, kBlue);
    dc.SelectObject(old);
  }
  ASSERT_EQ(0u, b.SetImages(box, 0, box, 0, tick, 0));
  b.FitToImage();
  b.SetChecked(0);
  EXPECT_EQ(0, b.GetChecked());
  EXPECT_EQ(RGB(255, 255, 255), PixelOf(b, 8, 6));
  b.SendMessage(BM_CLICK);
  EXPECT_EQ(1, b.GetChecked());
  EXPECT_EQ(kBlue, PixelOf(b, 8, 6));
  EXPECT_EQ(RGB(255, 255, 255), PixelOf(b, 12, 2));  // the box under the tick
  b.SendMessage(BM_CLICK);
  EXPECT_EQ(0, b.GetChecked());
  EXPECT_EQ(RGB(255, 255, 255), PixelOf(b, 8, 6));
  b.SendMessage(BM_SETCHECK, BST_INDETERMINATE);
  EXPECT_EQ(1, b.GetChecked());
  EXPECT_EQ(1, b.SendMessage(BM_GETCHECK));
  b.SetChecked(7);
  EXPECT_EQ(1, b.GetChecked());

  m_dialog.m_stPush.SetChecked(1);  // not a check box: ignored
  EXPECT_EQ(0, m_dialog.m_stPush.GetChecked());
  ::DeleteObject(box);
}

TEST_F(ButtonSTTest, DisabledDrawingAndFocusMovingOnDisable) {
  CButtonST& b = m_dialog.m_stPush;
  ASSERT_EQ(0u, b.SetImages(m_bitmaps[0], 0, m_bitmaps[1], 0, m_bitmaps[2], 0));
  b.FitToImage();
  b.SetFocus();
  ASSERT_EQ(b.m_hWnd, ::GetFocus());
  b.EnableWindow(FALSE);
  EXPECT_EQ(m_dialog.m_stCheck.m_hWnd, ::GetFocus());  // next in the tab order
  COLORREF disabled = PixelOf(b, 8, 6);
  EXPECT_NE(kRed, disabled);
  EXPECT_TRUE(GetRValue(disabled) == GetGValue(disabled) && GetGValue(disabled) == GetBValue(disabled))
      << std::hex << disabled;

  // Disabling a button without the focus leaves the focus where it is.
  m_dialog.m_edit.SetFocus();
  m_dialog.m_stOther.EnableWindow(FALSE);
  EXPECT_EQ(m_dialog.m_edit.m_hWnd, ::GetFocus());
}

TEST_F(ButtonSTTest, DoubleClickGivesTwoClicks) {
  CButtonST& b = m_dialog.m_stPush;
  b.SetImages(m_bitmaps[0], 0, m_bitmaps[1], 0, m_bitmaps[2], 0);
  b.FitToImage();
  Click(b, WM_LBUTTONDOWN);
  Click(b, WM_LBUTTONUP);
  Click(b, WM_LBUTTONDBLCLK);
  Click(b, WM_LBUTTONUP);
  uitest::PumpUntil([&] { return m_dialog.m_stClicks >= 2; }, 1000);
  EXPECT_EQ(2, m_dialog.m_stClicks);
}

TEST_F(ButtonSTTest, GreyAndDarkerCopiesOfTheHoverImage) {
  CButtonST& b = m_dialog.m_stPush;
  HBITMAP colour = MakeBitmap(RGB(200, 100, 50), RGB(255, 0, 255));
  ASSERT_EQ(0u, b.SetImages(colour, RGB(255, 0, 255), CButtonST::GreyOfHover(), 0, nullptr, 0));
  b.FitToImage();
  EXPECT_EQ(RGB(124, 124, 124), PixelOf(b, 8, 6));
  EXPECT_EQ(kDialog, PixelOf(b, 1, 1));  // the hover key carries over
  ASSERT_EQ(0u, b.SetImages(colour, RGB(255, 0, 255), CButtonST::DarkerOfHover(), 0, nullptr, 0));
  EXPECT_EQ(RGB(150, 75, 37), PixelOf(b, 8, 6));

  // The caller's bitmap is untouched: its key corner is still magenta.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  HGDIOBJ old = dc.SelectObject(colour);
  EXPECT_EQ(RGB(255, 0, 255), dc.GetPixel(1, 1));
  dc.SelectObject(old);
  ::DeleteObject(colour);
}

TEST_F(ButtonSTTest, FailuresAndSmallAnswers) {
  CButtonST& b = m_dialog.m_stPush;
  EXPECT_EQ(1u, b.SetImages(m_bitmaps[0], 0, reinterpret_cast<HBITMAP>(0x1234), 0, nullptr, 0));
  EXPECT_EQ(kDialog, PixelOf(b, 8, 6));  // left without images
  EXPECT_EQ(0u, b.SetCursorResource(0));
  EXPECT_EQ(1u, b.SetCursorResource(31999));
  LRESULT code = b.SendMessage(WM_GETDLGCODE);
  EXPECT_NE(0, code & DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(0, code & DLGC_DEFPUSHBUTTON);
  b.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_NE(0, b.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(static_cast<UINT>(BS_OWNERDRAW), b.GetStyle() & 0x1F);  // stays owner-drawn
}

}  // namespace
