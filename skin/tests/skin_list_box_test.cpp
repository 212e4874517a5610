// CSkinListBox from Veneer.dll: its rows in each state, item heights, hover
// from the real cursor, selection by mouse and keyboard, right clicks and
// the frame image.
#include <gtest/gtest.h>
#include "skin/tests/list_test_support.h"
#include "skin/skin_list_box.h"

namespace {

// Solid colours let captured pixels be compared for exact equality.
const COLORREF kBack = RGB(250, 250, 240), kHover = RGB(0, 200, 0), kSelect = RGB(0, 0, 220);
const COLORREF kFrame = RGB(200, 0, 200);

class SkinListBoxTest : public ::testing::Test {
 protected:
  void Create(DWORD style, std::initializer_list<const wchar_t*> items) {
    // Every list sits at (20,20)-(220,300) in the host with id 4001 and is always visible,
    // scrollable, notifying and string-holding whatever style the case adds.
    ASSERT_TRUE(m_list.Create(style | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS, CRect(20, 20, 220, 300),
                              &m_host, 4001));
    m_list.SetBackColor(kBack);
    for (const wchar_t* item : items) m_list.AddString(item);
  }
  void SkinIt() {
    // The missing file is refused with false; the hover image is set again so later hover checks
    // do not depend on what the failed load left behind.
    ASSERT_TRUE(m_list.SetHovenImage(listtest::SolidImage(L"lb_hover.png", 8, 8, kHover).c_str()));
    ASSERT_TRUE(m_list.SetSelectImage(listtest::SolidImage(L"lb_select.png", 8, 8, kSelect).c_str()));
    EXPECT_FALSE(m_list.SetHovenImage(L"missing.png"));
    ASSERT_TRUE(m_list.SetHovenImage(listtest::SolidImage(L"lb_hover.png", 8, 8, kHover).c_str()));
  }
  // The colour at the right end of an item, clear of its text.
  COLORREF RowColour(int item) {
    // The host is repainted first so the capture shows the current state; (right − 3, top + 2)
    // lies inside the row but away from the text at its left.
    uitest::Repaint(m_host.m_hWnd);
    CRect rect;
    m_list.GetItemRect(item, &rect);
    return uitest::Capture(m_list.m_hWnd).At(rect.right - 3, rect.top + 2);
  }
  CPoint RowCentre(int item) {
    CRect rect;
    m_list.GetItemRect(item, &rect);
    return rect.CenterPoint();
  }

  uitest::ScreenLock m_screenLock;
  listtest::HostWindow m_host;
  CSkinListBox m_list;
};

// Row 1 is selected by SetCurSel and row 2 hovered by a synthetic WM_MOUSEMOVE at its centre, so
// the three rows show the background, the selection image and the hover image; row 1 also carries
// non-ASCII text.
TEST_F(SkinListBoxTest, RowsShowTheirStateFromTheImagesAndTheBackgroundColour) {
  Create(LBS_OWNERDRAWFIXED, {L"alpha", L"贝塔 beta", L"gamma"});
  SkinIt();
  m_list.SetCurSel(1);
  m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(RowCentre(2).x, RowCentre(2).y));
  const struct {
    int item;
    COLORREF colour;
    const char* what;
  } cases[] = {{0, kBack, "plain"}, {1, kSelect, "selected"}, {2, kHover, "hovered"}};
  for (const auto& c : cases) EXPECT_EQ(c.colour, RowColour(c.item)) << c.what;

  // Hovering the selected row keeps the selection image.
  m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(RowCentre(1).x, RowCentre(1).y));
  // Hover moves to row 1 but the selection image wins there, and WM_MOUSELEAVE resets the hover
  // item to −1.
  EXPECT_EQ(1, m_list.GetHoverItem());
  EXPECT_EQ(kSelect, RowColour(1));
  EXPECT_EQ(kBack, RowColour(2)) << "the old hover is gone";
  m_list.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(-1, m_list.GetHoverItem());

  // The text is drawn in the selected and normal colours.
  m_list.SetSelectText(RGB(255, 255, 0));
  // Counts yellow pixels (tolerance 60) in columns 4 to 59 of the selected row; more than 5 means
  // its text is drawn in the selected text colour.
  uitest::Repaint(m_host.m_hWnd);
  uitest::Capture shot(m_list.m_hWnd);
  CRect selected;
  m_list.GetItemRect(1, &selected);
  int yellow = 0;
  for (int y = selected.top; y < selected.bottom; ++y)
    for (int x = 4; x < 60; ++x) yellow += uitest::Near(shot.At(x, y), RGB(255, 255, 0), 60);
  EXPECT_GT(yellow, 5) << "selected text";
}

// Items start at the default height 20; SetItemHeight(−1, h) changes the default only for items
// added later, and an item index changes just that item. Trace: heights 26, 20, 30; deleting item
// 0 leaves 20, 30; with default 40 the added item gives 20, 30, 40.
TEST_F(SkinListBoxTest, ItemsGetTheDefaultHeightAndLaterOnesTheNewDefault) {
  Create(LBS_OWNERDRAWVARIABLE, {L"one", L"two"});
  EXPECT_EQ(20, m_list.GetItemHeight(0));
  EXPECT_EQ(20, m_list.GetItemHeight(1));
  m_list.SetItemHeight(-1, 30);
  m_list.AddString(L"three");
  EXPECT_EQ(30, m_list.GetItemHeight(2));
  EXPECT_EQ(20, m_list.GetItemHeight(0));
  m_list.SetItemHeight(0, 26);
  EXPECT_EQ(26, m_list.GetItemHeight(0));

  // Deleting an item keeps the records in step with the items.
  m_list.DeleteString(0);
  m_list.SetItemHeight(-1, 40);
  m_list.AddString(L"four");
  ASSERT_EQ(3, m_list.GetCount());
  EXPECT_EQ(20, m_list.GetItemHeight(0));
  EXPECT_EQ(30, m_list.GetItemHeight(1));
  EXPECT_EQ(40, m_list.GetItemHeight(2));
}

TEST_F(SkinListBoxTest, RealCursorLightsTheRowUnderItAndLeavingPutsItOut) {
  Create(LBS_OWNERDRAWFIXED, {L"alpha", L"beta", L"gamma"});
  SkinIt();
  // Skipped when the cursor cannot be moved; each wait allows 1.5 s for the repaint, and parking
  // the cursor at (2,2) outside the list must put every row out.
  if (!listtest::MoveCursorTo(m_list.m_hWnd, RowCentre(2))) GTEST_SKIP() << "the display does not move the cursor";
  EXPECT_TRUE(uitest::PumpUntil([&] { return RowColour(2) == kHover; }, 1500));
  EXPECT_EQ(kBack, RowColour(0));
  listtest::MoveCursorTo(m_list.m_hWnd, RowCentre(0));
  EXPECT_TRUE(uitest::PumpUntil([&] { return RowColour(0) == kHover && RowColour(2) == kBack; }, 1500));
  ::SetCursorPos(2, 2);
  EXPECT_TRUE(uitest::PumpUntil([&] { return RowColour(0) == kBack; }, 1500)) << "left: no row lit";
}

TEST_F(SkinListBoxTest, MouseAndKeyboardSelectRows) {
  Create(LBS_OWNERDRAWFIXED, {L"alpha", L"beta", L"gamma", L"delta"});
  SkinIt();
  // A click on row 1 selects it; after SetFocus the down arrow moves the selection to row 2 and
  // row 1 loses the selection image.
  listtest::Click(m_list.m_hWnd, RowCentre(1));
  EXPECT_EQ(1, m_list.GetCurSel());
  EXPECT_EQ(kSelect, RowColour(1));
  m_list.SetFocus();
  listtest::PressKey(m_list.m_hWnd, VK_DOWN);
  EXPECT_EQ(2, m_list.GetCurSel());
  EXPECT_EQ(kSelect, RowColour(2));
  EXPECT_NE(kSelect, RowColour(1));
}

TEST_F(SkinListBoxTest, RightClickSelectsTheRowOrClearsTheSelectionAndTellsTheParent) {
  Create(LBS_OWNERDRAWFIXED, {L"alpha", L"beta", L"gamma"});
  m_list.SetCurSel(0);
  // A right click on a row selects it, one below the last row clears the selection to −1, and each
  // click tells the parent with a WM_COMMAND whose low word is the id 4001.
  listtest::Click(m_list.m_hWnd, RowCentre(2), WM_RBUTTONDOWN, WM_RBUTTONUP);
  EXPECT_EQ(2, m_list.GetCurSel());
  listtest::Click(m_list.m_hWnd, CPoint(10, 250), WM_RBUTTONDOWN, WM_RBUTTONUP);  // below the last row
  EXPECT_EQ(-1, m_list.GetCurSel());
  ASSERT_TRUE(uitest::PumpUntil([&] { return m_host.m_commands.size() >= 2; }, 1000));
  for (WPARAM command : m_host.m_commands) EXPECT_EQ(4001u, LOWORD(command));
}

// With extended selection, a right click replaces the two selected rows with only the clicked row.
TEST_F(SkinListBoxTest, RightClickInAMultipleSelectionListSelectsOnlyThatRow) {
  Create(LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL, {L"alpha", L"beta", L"gamma"});
  EXPECT_FALSE(m_list.IsSingleSel());
  m_list.SetSel(0);
  m_list.SetSel(1);
  listtest::Click(m_list.m_hWnd, RowCentre(2), WM_RBUTTONDOWN, WM_RBUTTONUP);
  EXPECT_EQ(1, m_list.GetSelCount());
  EXPECT_TRUE(m_list.GetSel(2));
}

TEST_F(SkinListBoxTest, FrameImageFillsTheBorder) {
  Create(LBS_OWNERDRAWFIXED | WS_BORDER, {L"alpha"});
  ASSERT_TRUE(m_list.SetBackNormalImage(listtest::SolidImage(L"lb_frame.png", 8, 8, kFrame).c_str()));
  // SWP_FRAMECHANGED makes the non-client area be recalculated and redrawn, so the frame image
  // appears at the window's corner and right edge while the client pixel at (5,5) is not covered.
  m_list.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  uitest::Repaint(m_host.m_hWnd);
  uitest::Capture window(m_list.m_hWnd, uitest::Capture::Window);
  EXPECT_EQ(kFrame, window.At(0, 0));
  EXPECT_EQ(kFrame, window.At(window.Width() - 1, window.Height() / 2));
  EXPECT_NE(kFrame, uitest::Capture(m_list.m_hWnd).At(5, 5)) << "the rows are not covered";
}

}  // namespace
