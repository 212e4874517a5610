// CSkinTreeCtrl from Veneer.dll: the selected and hovered rows with and
// without images, the expand button strip, item images, the text colours,
// hover from the real cursor, selection and expansion by mouse and keyboard.
#include <gtest/gtest.h>
#include "skin/tests/list_test_support.h"
#include "skin/skin_tree_ctrl.h"

namespace {

// Colours of the solid test images, kept apart from the fills the control uses, so a probe can
// tell which one was drawn.
const COLORREF kBack = RGB(250, 250, 250), kSelect = RGB(0, 0, 200), kHover = RGB(0, 180, 0);
const COLORREF kCollapsed = RGB(255, 128, 0), kExpanded = RGB(128, 0, 255), kItemImage = RGB(0, 150, 150);
// Sizes passed to TwoHalvesImage for the button strip; the button probe below derives its point
// from the same values.
const int kButtonHalf = 9, kButtonH = 9;
// Fills the control draws without images, read from the class itself so the tests follow any
// change to them.
const COLORREF kSelectFill = CSkinTreeCtrl::kSelectFill, kHoverFill = CSkinTreeCtrl::kHoverFill;

class SkinTreeCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root gets two children and m_leaf is a second top-level item, so the root has a button
    // and the leaf has none.
    ASSERT_TRUE(m_tree.Create(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | WS_VISIBLE | WS_BORDER,
                              CRect(10, 10, 300, 300), &m_host, 4201));
    m_tree.SetBackColor(kBack);
    m_tree.SetSelectText(RGB(0, 0, 0));
    m_root = m_tree.InsertItem(L"世界 World");
    m_child = m_tree.InsertItem(L"大陆 Continent", m_root);
    m_tree.InsertItem(L"海洋 Ocean", m_root);
    m_leaf = m_tree.InsertItem(L"Leaf");
  }
  CRect Text(HTREEITEM item) {
    CRect rect;
    m_tree.GetItemRect(item, &rect, TRUE);
    return rect;
  }
  uitest::Capture Shot() {
    // Repainting the host repaints the tree, so each capture shows the state changed just before
    // it.
    uitest::Repaint(m_host.m_hWnd);
    return uitest::Capture(m_tree.m_hWnd);
  }
  // The colour at the right end of an item's row, clear of its text.
  COLORREF RowColour(HTREEITEM item) {
    uitest::Capture shot = Shot();
    // Three pixels from the right edge clears the text, and three below the text top stays inside
    // the row, which starts one pixel below that top.
    return shot.At(shot.Width() - 3, Text(item).top + 3);
  }
  void HoverWithCursor(HTREEITEM item) {
    const CRect text = Text(item);
    listtest::MoveCursorTo(m_tree.m_hWnd, text.CenterPoint());
    // Sent at once rather than waited for, so the cursor shape and the hover item can be checked
    // straight after.
    m_tree.SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_tree.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  }

  // Declared first, so the screen lock is built before the host and the tree and released after
  // both are gone.
  uitest::ScreenLock m_screenLock;
  listtest::HostWindow m_host;
  // Declared after the host, so the tree is destroyed before its parent window.
  CSkinTreeCtrl m_tree;
  HTREEITEM m_root = nullptr, m_child = nullptr, m_leaf = nullptr;
};

TEST_F(SkinTreeCtrlTest, SelectedRowIsFilledWithoutAnImageAndDrawnFromOneWithIt) {
  m_tree.SelectItem(m_leaf);
  m_tree.SetFocus();
  EXPECT_EQ(kSelectFill, RowColour(m_leaf));
  EXPECT_EQ(kBack, RowColour(m_root));
  const CRect text = Text(m_leaf);
  uitest::Capture shot = Shot();
  EXPECT_EQ(kBack, shot.At(shot.Width() - 3, text.top)) << "the row starts one pixel below the text's top";
  EXPECT_EQ(kSelectFill, shot.At(0, text.top + 1)) << "from the left edge";

  // From here the selected row is drawn from the 8 x 8 image instead of the plain fill.
  ASSERT_TRUE(m_tree.SetPressImage(listtest::SolidImage(L"tv_select.png", 8, 8, kSelect).c_str()));
  EXPECT_EQ(kSelect, RowColour(m_leaf));

  // Without the focus only TVS_SHOWSELALWAYS keeps the row lit.
  ::SetFocus(m_host.m_hWnd);
  EXPECT_EQ(kBack, RowColour(m_leaf));
  // Adding the style alone, without giving the focus back, lights the row again.
  m_tree.ModifyStyle(0, TVS_SHOWSELALWAYS);
  EXPECT_EQ(kSelect, RowColour(m_leaf));
}

TEST_F(SkinTreeCtrlTest, ExpandButtonShowsTheHalfOfItsState) {
  ASSERT_TRUE(m_tree.SetButtonImage(
      listtest::TwoHalvesImage(L"tv_button.png", kButtonHalf, kButtonH, kCollapsed, kExpanded).c_str()));
  auto buttonColour = [&] {
    const CRect text = Text(m_root);
    // Drawn half the strip's width left of the text's left edge, one pixel low.
    const int x = text.left - kButtonHalf + kButtonHalf / 2;
    // The button is centred on the text height, moved one pixel down, then probed at its middle
    // row; for example, a 17-pixel text gives text.top + 4 + 1 + 4 = text.top + 9.
    const int y = text.top + (text.Height() - kButtonH) / 2 + 1 + kButtonH / 2;
    return Shot().At(x, y);
  };
  EXPECT_EQ(kCollapsed, buttonColour());
  m_tree.Expand(m_root, TVE_EXPAND);
  EXPECT_EQ(kExpanded, buttonColour());
  const CRect leaf = Text(m_leaf);
  EXPECT_EQ(kBack, Shot().At(leaf.left - kButtonHalf / 2, leaf.CenterPoint().y)) << "no children, no button";
}

TEST_F(SkinTreeCtrlTest, ItemImageEndsThreePixelsLeftOfTheText) {
  // The image is 6 pixels wide, and a file that does not exist makes InsertImage fail.
  ASSERT_TRUE(m_tree.InsertImage(m_leaf, listtest::SolidImage(L"tv_item.png", 6, 6, kItemImage).c_str()));
  EXPECT_FALSE(m_tree.InsertImage(m_root, L"missing.png"));
  const CRect text = Text(m_leaf);
  uitest::Capture shot = Shot();
  const int y = text.top + text.Height() / 2;
  // With the image ending three pixels left of the text, its six columns run from text.left - 9 to
  // text.left - 4; the probes at -3 and -10 sit just outside both ends.
  EXPECT_EQ(kItemImage, shot.At(text.left - 4, y));
  EXPECT_EQ(kItemImage, shot.At(text.left - 9, y));
  EXPECT_EQ(kBack, shot.At(text.left - 3, y));
  EXPECT_EQ(kBack, shot.At(text.left - 10, y));
}

TEST_F(SkinTreeCtrlTest, TextTakesTheDisabledColourWhenTheTreeIsDisabled) {
  m_tree.SetNormalText(RGB(0, 0, 255));
  m_tree.SetDisableText(RGB(255, 0, 0));
  auto inkOf = [&](COLORREF colour) {
    uitest::Capture shot = Shot();
    const CRect text = Text(m_leaf);
    int count = 0;
    for (int y = text.top; y < text.bottom; ++y)
      for (int x = text.left; x < text.right + 10; ++x) count += uitest::Near(shot.At(x, y), colour, 60);
    return count;
  };
  EXPECT_GT(inkOf(RGB(0, 0, 255)), 5);
  m_tree.EnableWindow(FALSE);
  EXPECT_GT(inkOf(RGB(255, 0, 0)), 5);
  // Once the tree is disabled, no pixel of the normal text colour may remain.
  EXPECT_EQ(0, inkOf(RGB(0, 0, 255)));
}

TEST_F(SkinTreeCtrlTest, RealCursorLightsTheItemUnderItAndShowsTheChosenCursor) {
  if (!listtest::MoveCursorTo(m_tree.m_hWnd, Text(m_leaf).CenterPoint()))
    GTEST_SKIP() << "the display does not move the cursor";
  // Waits up to 1500 ms for the control to notice the real cursor and fill the row with the hover
  // colour.
  EXPECT_TRUE(uitest::PumpUntil([&] { return RowColour(m_leaf) == kHoverFill; }, 1500));
  EXPECT_EQ(m_leaf, m_tree.GetHoverItem());
  ASSERT_TRUE(m_tree.SetHovenImage(listtest::SolidImage(L"tv_hover.png", 8, 8, kHover).c_str()));
  EXPECT_EQ(kHover, RowColour(m_leaf));

  m_tree.SetCursorStyle(32649);  // IDC_HAND
  HoverWithCursor(m_root);
  EXPECT_EQ(m_root, m_tree.GetHoverItem());
  // The system hand cursor must be the one the tree set while it handled WM_SETCURSOR.
  EXPECT_EQ(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)), ::GetCursor());
  // Hover moved to the root, so the leaf's row is back to the background.
  EXPECT_EQ(kBack, RowColour(m_leaf));

  ::SetCursorPos(2, 2);
  EXPECT_TRUE(uitest::PumpUntil([&] { return m_tree.GetHoverItem() == nullptr; }, 1500)) << "left: none lit";
  EXPECT_EQ(kBack, RowColour(m_root));
}

TEST_F(SkinTreeCtrlTest, MouseAndKeyboardSelectAndExpand) {
  m_tree.SetFocus();
  // A click on the text selects the leaf, and the row shows the plain fill because the tree has
  // the focus.
  listtest::Click(m_tree.m_hWnd, Text(m_leaf).CenterPoint());
  EXPECT_EQ(m_leaf, m_tree.GetSelectedItem());
  EXPECT_EQ(kSelectFill, RowColour(m_leaf));
  // Home selects the first item, Right expands it, and Down then moves into its first child.
  listtest::PressKey(m_tree.m_hWnd, VK_HOME);
  EXPECT_EQ(m_root, m_tree.GetSelectedItem());
  listtest::PressKey(m_tree.m_hWnd, VK_RIGHT);
  EXPECT_TRUE(m_tree.GetItemState(m_root, TVIS_EXPANDED) & TVIS_EXPANDED);
  listtest::PressKey(m_tree.m_hWnd, VK_DOWN);
  EXPECT_EQ(m_child, m_tree.GetSelectedItem());
  EXPECT_EQ(kSelectFill, RowColour(m_child));
  EXPECT_EQ(kBack, RowColour(m_root));
}

}  // namespace
