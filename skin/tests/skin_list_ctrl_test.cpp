// CSkinListCtrl and its CSkinHeaderCtrl from Veneer.dll: rows, check boxes
// and item images, the header's images, height and locked columns, hover
// kept per list, selection by mouse and keyboard.
#include <gtest/gtest.h>
#include "skin/tests/list_test_support.h"
#include "skin/skin_list_ctrl.h"

namespace {

// Solid colours let captured pixels be compared for exact equality.
const COLORREF kBack = RGB(245, 245, 235), kHover = RGB(0, 190, 0), kSelect = RGB(0, 0, 210);
const COLORREF kChecked = RGB(255, 0, 0), kUnchecked = RGB(255, 160, 0), kItemImage = RGB(0, 160, 160);
const COLORREF kHeadBack = RGB(90, 90, 160), kHeadPress = RGB(230, 120, 0), kGrid = RGB(20, 20, 20);
// Widths of the generated check and item images, used to compute where each is expected in the
// row.
const int kCheck = 12, kItemImageW = 10;
// Taken from the class so the tests follow its header height.
const int kHeaderHeight = CSkinHeaderCtrl::kHeight;

class SkinListCtrlTest : public ::testing::Test {
 protected:
  // Every list is a report view with two columns, 120 and 80 pixels wide, and four items with "12
  // KB" in the second column; the second item's text is non-ASCII, and rows are 24 pixels high.
  void Create(CSkinListCtrl& list, const CRect& rect, UINT id) {
    ASSERT_TRUE(
        list.Create(LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS | WS_VISIBLE | WS_BORDER, rect, &m_host, id));
    list.SetBackColor(kBack);
    list.InsertColumn(0, L"名称 Name", LVCFMT_LEFT, 120);
    list.InsertColumn(1, L"大小 Size", LVCFMT_LEFT, 80);
    for (const wchar_t* text : {L"alpha", L"贝塔", L"gamma", L"delta"}) {
      const int item = list.InsertItem(list.GetItemCount(), text);
      list.SetItemText(item, 1, L"12 KB");
    }
    list.SetItemHeight(24);
  }
  void SkinRows(CSkinListCtrl& list) {
    ASSERT_TRUE(list.SetHovenImage(listtest::SolidImage(L"lc_hover.png", 8, 8, kHover).c_str()));
    ASSERT_TRUE(list.SetSelectImage(listtest::SolidImage(L"lc_select.png", 8, 8, kSelect).c_str()));
  }
  void SkinChecks(CSkinListCtrl& list) {
    // The checked image is the first argument and the unchecked one the second, both 12×12.
    ASSERT_TRUE(list.SetCheckImage(listtest::SolidImage(L"lc_on.png", kCheck, kCheck, kChecked).c_str(),
                                   listtest::SolidImage(L"lc_off.png", kCheck, kCheck, kUnchecked).c_str()));
  }
  CRect Row(CSkinListCtrl& list, int item) {
    CRect rect;
    // LVIR_BOUNDS gives the whole row in the list's client coordinates.
    list.GetItemRect(item, &rect, LVIR_BOUNDS);
    return rect;
  }
  // The colour at the right end of a row, clear of its text.
  COLORREF RowColour(CSkinListCtrl& list, int item) {
    uitest::Repaint(m_host.m_hWnd);
    const CRect row = Row(list, item);
    // The host is repainted first so the capture shows the current state; the sample sits near the
    // row's right end, away from the text.
    return uitest::Capture(list.m_hWnd).At(row.right - 3, row.top + 2);
  }
  void Hover(CSkinListCtrl& list, int item) {
    const CPoint at = Row(list, item).CenterPoint();
    // A synthetic WM_MOUSEMOVE at the row centre, so hover does not depend on the real cursor.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  }

  uitest::ScreenLock m_screenLock;
  listtest::HostWindow m_host;
  CSkinListCtrl m_list;
};

// Rows are 24 high and stacked with no gap, so row 1 starts 24 below row 0. With four rows under
// the header, a point 4 pixels above the client bottom lies below the last row and shows the
// background colour.
TEST_F(SkinListCtrlTest, RowsShowTheirStateAndMeasureTheSetHeight) {
  Create(m_list, CRect(10, 10, 260, 200), 4101);
  SkinRows(m_list);
  EXPECT_EQ(24, Row(m_list, 0).Height());
  EXPECT_EQ(24, Row(m_list, 1).top - Row(m_list, 0).top);
  m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  Hover(m_list, 2);
  const struct {
    int item;
    COLORREF colour;
    const char* what;
  } cases[] = {{0, kBack, "plain"}, {1, kSelect, "selected"}, {2, kHover, "hovered"}, {3, kBack, "plain"}};
  for (const auto& c : cases) EXPECT_EQ(c.colour, RowColour(m_list, c.item)) << c.what;
  m_list.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(kBack, RowColour(m_list, 2)) << "the mouse left: no row lit";

  // Below the rows the background colour.
  uitest::Capture shot(m_list.m_hWnd);
  EXPECT_EQ(kBack, shot.At(20, shot.Height() - 4));
}

// The check image starts 7 pixels into the row and the item image 8 pixels after the check ends:
// checkX = left + 7 covers left + 7 to left + 18, and imageX = checkX + 12 + 8 = left + 27. Row 0
// has no item image, so the same x shows the background there.
TEST_F(SkinListCtrlTest, CheckAndItemImagesStartTheFirstColumn) {
  Create(m_list, CRect(10, 10, 260, 200), 4101);
  SkinChecks(m_list);
  ASSERT_TRUE(m_list.InsertImage(1, listtest::SolidImage(L"lc_item.png", kItemImageW, 10, kItemImage).c_str()));
  // A missing file is refused with false.
  EXPECT_FALSE(m_list.InsertImage(2, L"missing.png"));
  m_list.SetCheck(1, TRUE);
  uitest::Repaint(m_host.m_hWnd);
  uitest::Capture shot(m_list.m_hWnd);
  const CRect row0 = Row(m_list, 0), row1 = Row(m_list, 1);
  const int checkX = row0.left + 7, midY0 = row0.top + row0.Height() / 2, midY1 = row1.top + row1.Height() / 2;
  EXPECT_EQ(kBack, shot.At(checkX - 1, midY0));
  EXPECT_EQ(kUnchecked, shot.At(checkX, midY0));
  EXPECT_EQ(kUnchecked, shot.At(checkX + kCheck - 1, midY0));
  EXPECT_EQ(kChecked, shot.At(checkX + 1, midY1));
  const int imageX = checkX + kCheck + 8;  // after the check image and its gap
  EXPECT_EQ(kItemImage, shot.At(imageX, midY1));
  EXPECT_EQ(kItemImage, shot.At(imageX + kItemImageW - 1, midY1));
  EXPECT_EQ(kBack, shot.At(imageX + 1, midY0)) << "only item 1 has an image";

  // Inserting clears the check state, whatever the item held before.
  m_list.SetCheck(0, TRUE);
  // Item 0 was checked and the new item's state asks for state image 2, yet it must read unchecked
  // after insertion.
  const int added =
      m_list.InsertItem(LVIF_TEXT | LVIF_STATE, 0, L"new", INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK, 0, 0);
  EXPECT_FALSE(m_list.GetCheck(added));
}

TEST_F(SkinListCtrlTest, ClickOnTheCheckImageTogglesItAndSelectsTheRow) {
  Create(m_list, CRect(10, 10, 260, 200), 4101);
  SkinChecks(m_list);
  // The hit box is 12 wide and starts 7 pixels into the row, matching where the image is drawn.
  const CRect box = m_list.CheckBoxRect(2);
  ASSERT_EQ(kCheck, box.Width());
  EXPECT_EQ(Row(m_list, 2).left + 7, box.left);
  // Clicking the box toggles the check and also selects and focuses the row; a second click clears
  // the check.
  listtest::Click(m_list.m_hWnd, box.CenterPoint());
  EXPECT_TRUE(m_list.GetCheck(2));
  EXPECT_EQ(static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED), m_list.GetItemState(2, LVIS_SELECTED | LVIS_FOCUSED));
  listtest::Click(m_list.m_hWnd, box.CenterPoint());
  EXPECT_FALSE(m_list.GetCheck(2));

  // Elsewhere in the row: selected, the check stays.
  listtest::Click(m_list.m_hWnd, CPoint(box.right + 40, box.CenterPoint().y - 24));
  EXPECT_FALSE(m_list.GetCheck(1));
  EXPECT_TRUE(m_list.GetItemState(1, LVIS_SELECTED));
  listtest::Click(m_list.m_hWnd, CPoint(box.left - 3, box.CenterPoint().y));
  EXPECT_FALSE(m_list.GetCheck(2)) << "beside the image";
}

TEST_F(SkinListCtrlTest, CheckBoxStyleIsTheControlsOwn) {
  Create(m_list, CRect(10, 10, 260, 200), 4101);
  // With all three flags set together, only full-row select remains among them; grid lines set
  // alone are kept.
  m_list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(static_cast<DWORD>(LVS_EX_FULLROWSELECT),
            m_list.GetExtendedStyle() & (LVS_EX_CHECKBOXES | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT));
  m_list.SetExtendedStyle(LVS_EX_GRIDLINES);
  EXPECT_TRUE(m_list.GetExtendedStyle() & LVS_EX_GRIDLINES) << "grid lines alone are kept";
}

// Two lists side by side each keep their own hover item: hovering one lights no row in the other,
// and hovering m_list afterwards leaves the other's hover item at 1.
TEST_F(SkinListCtrlTest, TwoListsDoNotLightEachOtherUp) {
  CSkinListCtrl other;
  Create(m_list, CRect(10, 10, 250, 180), 4101);
  Create(other, CRect(260, 10, 500, 180), 4102);
  SkinRows(m_list);
  SkinRows(other);
  Hover(other, 1);
  EXPECT_EQ(kHover, RowColour(other, 1));
  EXPECT_EQ(kBack, RowColour(m_list, 1));
  EXPECT_EQ(-1, m_list.GetHoverItem());
  Hover(m_list, 3);
  EXPECT_EQ(kHover, RowColour(m_list, 3));
  EXPECT_EQ(kBack, RowColour(other, 3));
  EXPECT_EQ(1, other.GetHoverItem());
}

TEST_F(SkinListCtrlTest, MouseAndKeyboardSelectRows) {
  Create(m_list, CRect(10, 10, 260, 200), 4101);
  SkinRows(m_list);
  // A click selects row 1; after SetFocus the down arrow moves the selection to row 2 alone.
  listtest::Click(m_list.m_hWnd, Row(m_list, 1).CenterPoint());
  EXPECT_TRUE(m_list.GetItemState(1, LVIS_SELECTED));
  EXPECT_EQ(kSelect, RowColour(m_list, 1));
  m_list.SetFocus();
  listtest::PressKey(m_list.m_hWnd, VK_DOWN);
  EXPECT_TRUE(m_list.GetItemState(2, LVIS_SELECTED));
  EXPECT_FALSE(m_list.GetItemState(1, LVIS_SELECTED));
  EXPECT_EQ(kSelect, RowColour(m_list, 2));
}

TEST_F(SkinListCtrlTest, RealCursorLightsTheRowUnderIt) {
  Create(m_list, CRect(10, 10, 260, 200), 4101);
  SkinRows(m_list);
  // Skipped when the cursor cannot be moved; parking it at (2,2) outside the list must put the row
  // out again.
  if (!listtest::MoveCursorTo(m_list.m_hWnd, Row(m_list, 2).CenterPoint()))
    GTEST_SKIP() << "the display does not move the cursor";
  EXPECT_TRUE(uitest::PumpUntil([&] { return RowColour(m_list, 2) == kHover; }, 1500));
  ::SetCursorPos(2, 2);
  EXPECT_TRUE(uitest::PumpUntil([&] { return RowColour(m_list, 2) == kBack; }, 1500));
}

// ------------------------------------------------------------------ header

class SkinHeaderCtrlTest : public SkinListCtrlTest {
 protected:
  // Each header case starts from the standard list and gives its header a background, a pressed
  // image and a 2×14 separator image.
  void SetUp() override {
    Create(m_list, CRect(10, 10, 260, 200), 4101);
    CSkinHeaderCtrl& header = m_list.GetSkinHeader();
    ASSERT_NE(nullptr, header.m_hWnd);
    ASSERT_TRUE(header.SetBackImage(listtest::SolidImage(L"hd_back.png", 8, 8, kHeadBack).c_str()));
    ASSERT_TRUE(header.SetPressImage(listtest::SolidImage(L"hd_press.png", 8, 8, kHeadPress).c_str()));
    ASSERT_TRUE(header.SetGridImage(listtest::SolidImage(L"hd_grid.png", 2, 14, kGrid).c_str()));
  }
  CRect Column(int index) {
    CRect rect;
    // Header item rects are in the header's own client coordinates, the same space as HeaderShot.
    m_list.GetSkinHeader().GetItemRect(index, &rect);
    return rect;
  }
  uitest::Capture HeaderShot() {
    uitest::Repaint(m_host.m_hWnd);
    return uitest::Capture(m_list.GetSkinHeader().m_hWnd);
  }
};

// The header keeps its fixed height, and rows start under it even after the header's item height
// is set to 40.
TEST_F(SkinHeaderCtrlTest, HeaderIs28PixelsHighAndDrawnFromItsImages) {
  CSkinHeaderCtrl& header = m_list.GetSkinHeader();
  CRect rect;
  header.GetClientRect(&rect);
  EXPECT_EQ(kHeaderHeight, rect.Height());
  header.SetItemHeight(40);
  EXPECT_EQ(kHeaderHeight, Row(m_list, 0).top) << "the rows start under it, whatever the item height";

  const CRect first = Column(0), second = Column(1);
  // The 2-pixel separator fills right − 1 and right − 2 of each column, with right − 3 back to the
  // background; being 14 high and centred, it leaves y = 2 clear.
  const int midY = rect.Height() / 2;
  const struct {
    int x, y;
    COLORREF colour;
    const char* what;
  } cases[] = {{first.left + 2, 2, kHeadBack, "background"},
               {first.right - 1, midY, kGrid, "separator at the column's right edge"},
               {first.right - 2, midY, kGrid, "separator width"},
               {first.right - 3, midY, kHeadBack, "left of the separator"},
               {first.right - 1, 2, kHeadBack, "separator centred, not full height"},
               {second.right - 1, midY, kGrid, "second separator"}};
  uitest::Capture shot = HeaderShot();
  for (const auto& c : cases) EXPECT_EQ(c.colour, shot.At(c.x, c.y)) << c.what;
  int ink = 0;
  for (int y = 0; y < rect.Height(); ++y)
    for (int x = first.left; x < first.right - 3; ++x) ink += uitest::Near(shot.At(x, y), RGB(0, 0, 0), 80);
  EXPECT_GT(ink, 5) << "the column text";

  // The pressed column, while the button is down.
  header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.left + 20, midY));
  EXPECT_EQ(1, header.GetPressedColumn());
  uitest::Capture pressed = HeaderShot();
  EXPECT_EQ(kHeadPress, pressed.At(second.left + 4, 3));
  EXPECT_EQ(kHeadBack, pressed.At(first.left + 4, 3));
  header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(second.left + 20, midY));
  EXPECT_EQ(-1, header.GetPressedColumn());
  EXPECT_EQ(kHeadBack, HeaderShot().At(second.left + 4, 3));
}

TEST_F(SkinHeaderCtrlTest, LockedColumnsKeepTheirWidth) {
  CSkinHeaderCtrl& header = m_list.GetSkinHeader();
  // One locked column: column 0's width must not change while column 1 can still be resized.
  header.SetLockCount(1);
  // The move and button-up are posted before the button-down is sent, so they already wait in the
  // queue for whatever reads it during or after the press; the press is on the column's right − 1,
  // the divider, and the drag ends 30 pixels past it, then 30 ms of pumping delivers what is left.
  auto drag = [&](int column) {
    const CRect rect = Column(column);
    const int y = rect.Height() / 2;
    ::PostMessageW(header.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(rect.right + 30, y));
    ::PostMessageW(header.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(rect.right + 30, y));
    header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rect.right - 1, y));
    uitest::PumpFor(30);
  };
  drag(0);
  EXPECT_EQ(120, Column(0).Width()) << "locked";
  drag(1);
  EXPECT_GT(Column(1).Width(), 80) << "not locked";
}

}  // namespace
