// CSkinComboBox in a real dialog: its skinned parts, the layout of its edit,
// the background and arrow images in each state, the list items it draws,
// right clicks in the list, the hint of its edit and the drop list.
#include <gtest/gtest.h>
#include "skin/skin_combo_box.h"
#include "skin/tests/combo_test_fixture.h"

namespace {

// The arrow images are 17 pixels wide. The same width predicts where the edit ends and where the
// arrow's centre lies.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255);
const COLORREF kYellow = RGB(255, 255, 0), kMagenta = RGB(255, 0, 255), kCyan = RGB(0, 255, 255);
const int kArrowW = 17;

// The box is created with id 3002 and three items. Index -1 in SetItemHeight sets the height of
// the selection field, not of a list item.
class SkinComboBoxTest : public ComboFixture<CSkinComboBox> {
 protected:
  void SetUp() override {
    CreateCombo(CRect(20, 150, 200, 300), 3002, {L"alpha", L"beta", L"gamma"});
    m_combo.SetItemHeight(-1, 24);
  }
  // Sets the normal and hot backgrounds with 3-pixel margins and the three arrow images. A missing
  // file makes SetArrowHotPic return false. The hot arrow is then set again, so later checks do
  // not depend on what a failed call left behind.
  void SkinIt() {
    RECT margins = {3, 3, 3, 3};
    ASSERT_TRUE(m_combo.SetBgNormalPic(skintest::MakeSolidImage(L"c_bg.png", 12, 12, kRed).c_str(), &margins));
    ASSERT_TRUE(m_combo.SetBgHotPic(skintest::MakeSolidImage(L"c_bgh.png", 12, 12, kGreen).c_str(), &margins));
    ASSERT_TRUE(m_combo.SetArrowNormalPic(skintest::MakeSolidImage(L"c_an.png", kArrowW, 10, kBlue).c_str()));
    ASSERT_TRUE(m_combo.SetArrowHotPic(skintest::MakeSolidImage(L"c_ah.png", kArrowW, 10, kYellow).c_str()));
    ASSERT_TRUE(m_combo.SetArrowPushedPic(skintest::MakeSolidImage(L"c_ap.png", kArrowW, 10, kMagenta).c_str()));
    EXPECT_FALSE(m_combo.SetArrowHotPic(L"missing.png"));
    ASSERT_TRUE(m_combo.SetArrowHotPic(skintest::MakeSolidImage(L"c_ah.png", kArrowW, 10, kYellow).c_str()));
  }
  // Repaints the whole dialog first, so the box and its edit child are both freshly drawn when the
  // capture is taken.
  uitest::Capture Shot(CWnd& wnd) {
    uitest::Repaint(m_dialog.m_hWnd);
    return uitest::Capture(wnd.m_hWnd);
  }
  CPoint ArrowCentre() {
    CRect client;
    m_combo.GetClientRect(&client);
    // The arrow ends 2 pixels before the right edge. Its centre is at right - 2 - 8 with integer
    // division, so a client 180 wide gives x 170.
    return CPoint(client.right - 2 - kArrowW / 2, client.Height() / 2);
  }
  // Sends the press synchronously, then pumps 30 ms so the list has time to show.
  void DropDown() {
    CPoint arrow = ArrowCentre();
    m_combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.x, arrow.y));
    uitest::PumpFor(30);
  }
};

TEST_F(SkinComboBoxTest, PartsAreSkinnedAndTheEditLeavesRoomForTheArrow) {
  ASSERT_NE(nullptr, m_combo.GetEditWnd());
  ASSERT_NE(nullptr, m_combo.GetListBoxWnd());
  COMBOBOXINFO info = {};
  ASSERT_TRUE(m_combo.GetComboBoxInfo(&info));
  EXPECT_EQ(info.hwndItem, m_combo.GetEditWnd()->m_hWnd);
  EXPECT_EQ(info.hwndList, m_combo.GetListBoxWnd()->m_hWnd);

  CRect client, edit;
  m_combo.GetClientRect(&client);
  m_combo.GetEditWnd()->GetWindowRect(&edit);
  m_combo.ScreenToClient(&edit);
  // The edit stops where the arrow and its 2-pixel gap begin; for a client width of 180 that is x
  // 161. Its height is exactly one line of the box's font, and it is centred vertically within 1
  // pixel.
  EXPECT_EQ(client.Width() - kArrowW - 2, edit.right);
  TEXTMETRICW metrics = {};
  CClientDC dc(m_combo.GetEditWnd());
  dc.SelectObject(m_combo.GetFont());
  dc.GetTextMetrics(&metrics);
  EXPECT_EQ(metrics.tmHeight + metrics.tmExternalLeading, edit.Height());
  EXPECT_LE(std::abs((edit.top - client.top) - (client.bottom - edit.bottom)), 1) << "centred";

  // Changing the arrow width moves the edit at once, with no repaint: 180 - 30 - 2 gives 148.
  m_combo.SetArrowWidth(30);
  m_combo.GetEditWnd()->GetWindowRect(&edit);
  m_combo.ScreenToClient(&edit);
  EXPECT_EQ(client.Width() - 30 - 2, edit.right);
}

TEST_F(SkinComboBoxTest, BackgroundAndArrowFollowHoverAndTheShownList) {
  SkinIt();
  CRect client;
  m_combo.GetClientRect(&client);
  const CPoint arrow = ArrowCentre();
  uitest::Capture normal = Shot(m_combo);
  EXPECT_EQ(kRed, normal.At(1, 1));
  EXPECT_EQ(kBlue, normal.At(arrow.x, arrow.y));
  // The last column shows the background because the arrow stops 2 pixels short of the right edge.
  EXPECT_EQ(kRed, normal.At(client.right - 1, arrow.y)) << "2 pixels right of the arrow show the background";

  // A hover repaints the box alone: the edit's text stays on screen.
  m_combo.SetCurSel(0);
  uitest::Repaint(m_dialog.m_hWnd);
  m_combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  m_combo.UpdateWindow();
  CRect edit;
  m_combo.GetEditWnd()->GetWindowRect(&edit);
  m_combo.ScreenToClient(&edit);
  uitest::Capture afterHover(m_combo.m_hWnd);
  int ink = 0;
  for (int y = edit.top; y < edit.bottom; ++y)
    for (int x = edit.left; x < edit.right; ++x) ink += uitest::Near(afterHover.At(x, y), RGB(0, 0, 0), 90);
  EXPECT_GT(ink, 10) << "the item text in the edit";
  uitest::Capture hot = Shot(m_combo);
  EXPECT_EQ(kGreen, hot.At(1, 1));
  // The box turns hot while the arrow stays blue, because the cursor is at (2, 2), not over the
  // arrow.
  EXPECT_EQ(kBlue, hot.At(arrow.x, arrow.y));
  m_combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(arrow.x, arrow.y));
  EXPECT_EQ(kYellow, Shot(m_combo).At(arrow.x, arrow.y));

  DropDown();
  ASSERT_TRUE(m_combo.GetDroppedState());
  EXPECT_EQ(kMagenta, Shot(m_combo).At(arrow.x, arrow.y)) << "pushed while the list is shown";
  // Closing the list brings back the normal arrow and also clears the box's hot look, with no
  // mouse-leave message.
  m_combo.ShowDropDown(FALSE);
  uitest::PumpFor(30);
  uitest::Capture closed = Shot(m_combo);
  EXPECT_EQ(kBlue, closed.At(arrow.x, arrow.y));
  EXPECT_EQ(kRed, closed.At(1, 1)) << "hiding the list clears the hover";

  // A mouse move followed by a leave brings the background back to normal red.
  m_combo.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  m_combo.SendMessage(WM_MOUSELEAVE);  // the cursor is elsewhere
  EXPECT_EQ(kRed, Shot(m_combo).At(1, 1));
}

TEST_F(SkinComboBoxTest, RealCursorLightsTheBoxAndTheArrowAndLeavingPutsThemOut) {
  SkinIt();
  const CPoint arrow = ArrowCentre();
  CPoint onArrow(arrow);
  m_combo.ClientToScreen(&onArrow);
  ::SetCursorPos(onArrow.x, onArrow.y);
  const bool moved = uitest::PumpUntil([&] { return Shot(m_combo).At(arrow.x, arrow.y) == kYellow; }, 1500);
  // If the display cannot move the cursor, the case is skipped rather than failed.
  if (!moved) GTEST_SKIP() << "the display does not move the cursor";
  EXPECT_EQ(kGreen, Shot(m_combo).At(1, 1));

  CRect edit;
  m_combo.GetEditWnd()->GetWindowRect(&edit);
  ::SetCursorPos(edit.left + 3, edit.CenterPoint().y);  // into the edit: still over the box
  EXPECT_TRUE(uitest::PumpUntil([&] { return Shot(m_combo).At(arrow.x, arrow.y) == kBlue; }, 1500));
  EXPECT_EQ(kGreen, Shot(m_combo).At(1, 1));

  ::SetCursorPos(2, 2);
  EXPECT_TRUE(uitest::PumpUntil([&] { return Shot(m_combo).At(1, 1) == kRed; }, 1500)) << "left: normal again";
}

TEST_F(SkinComboBoxTest, ClickOnTheArrowOnlyDropsAnEditableBox) {
  // A press in the text area of this editable box does not drop the list.
  m_combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  uitest::PumpFor(30);
  EXPECT_FALSE(m_combo.GetDroppedState());
  const struct {
    int x, y;
    bool over;
  } cases[] = {{ArrowCentre().x, ArrowCentre().y, true}, {5, 5, false}, {ArrowCentre().x, 0, false}};
  CRect client;
  m_combo.GetClientRect(&client);
  // The hit test accepts the arrow's centre and the bottom-right client pixel. It rejects the text
  // area, the top row above the arrow's centre and the first column past the client's right edge.
  for (const auto& c : cases) EXPECT_EQ(c.over, m_combo.VerdictOverButton(CPoint(c.x, c.y))) << c.x << "," << c.y;
  EXPECT_TRUE(m_combo.VerdictOverButton(CPoint(client.Width() - 1, client.Height() - 1)));
  EXPECT_FALSE(m_combo.VerdictOverButton(CPoint(client.Width(), 5)));
  DropDown();
  EXPECT_TRUE(m_combo.GetDroppedState());
}

TEST_F(SkinComboBoxTest, ListDrawsItemsAndSelectionAndReportsRightClicks) {
  // With every item 20 pixels tall, y 10 falls in item 0 and y 30 in item 1, the selected one.
  // Pixels are read near the right edge, away from the text.
  m_combo.SetAllItemHeight(20);
  EXPECT_EQ(20, m_combo.GetItemHeight(0));
  CSkinComboBox_ListBox* list = m_combo.GetListBoxWnd();
  ASSERT_NE(nullptr, list);
  m_combo.SetCurSel(1);
  DropDown();
  ASSERT_TRUE(m_combo.GetDroppedState());
  ASSERT_TRUE(list->IsWindowVisible());
  uitest::PumpFor(30);
  uitest::Capture plain(list->m_hWnd);
  EXPECT_EQ(RGB(255, 255, 255), plain.At(plain.Width() - 3, 10)) << "an unselected item on white";
  EXPECT_EQ(CSkinComboBox_ListBox::kSelectedBack, plain.At(plain.Width() - 3, 30)) << "the selected item";

  ASSERT_TRUE(list->SetSelectImage(skintest::MakeSolidImage(L"c_sel.png", 8, 8, kCyan).c_str()));
  list->RedrawWindow();
  uitest::PumpFor(30);
  uitest::Capture withImage(list->m_hWnd);
  // The selection image covers the selected item except for 1 pixel of the selection colour at the
  // item's top row, y 20.
  EXPECT_EQ(kCyan, withImage.At(plain.Width() - 3, 30));
  EXPECT_EQ(CSkinComboBox_ListBox::kSelectedBack, withImage.At(plain.Width() - 3, 20)) << "1 pixel of the colour";

  // The dialog records the index each right click reports: 2 for the third item and -1 below the
  // last item. That second point is placed inside the list's client area when there is room,
  // otherwise below it.
  m_dialog.m_comboRightClicks.clear();
  CRect third;
  list->GetItemRect(2, &third);
  list->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(third.CenterPoint().x, third.CenterPoint().y));
  CRect listClient;
  list->GetClientRect(&listClient);
  if (third.bottom + 5 < listClient.bottom)
    list->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, third.bottom + 5));
  else
    list->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(5, listClient.bottom + 20));
  uitest::PumpFor(30);
  ASSERT_EQ(2u, m_dialog.m_comboRightClicks.size());
  EXPECT_EQ(2u, m_dialog.m_comboRightClicks[0]);
  EXPECT_EQ(static_cast<WPARAM>(-1), m_dialog.m_comboRightClicks[1]);
}

// Giving the focus to the box and then taking it away empty shows the hint and sets IsDefaultText.
// Refocusing clears the edit. When an item is selected, losing the focus keeps the item's text
// instead of the hint.
TEST_F(SkinComboBoxTest, EditShowsTheHintWhileEmptyAndUnfocused) {
  m_combo.SetDefaultText(L"账号 Account");
  m_combo.SetFocus();
  m_dialog.m_edit.SetFocus();
  EXPECT_TRUE(m_combo.IsDefaultText());
  EXPECT_EQ(L"账号 Account", m_combo.GetEditWnd()->GetWindowText());
  m_combo.SetFocus();
  EXPECT_FALSE(m_combo.IsDefaultText());
  EXPECT_EQ(L"", m_combo.GetEditWnd()->GetWindowText());
  m_combo.SetCurSel(0);
  m_dialog.m_edit.SetFocus();
  EXPECT_FALSE(m_combo.IsDefaultText()) << "a chosen item is no hint";
  EXPECT_EQ(L"alpha", m_combo.GetEditWnd()->GetWindowText());
}

TEST_F(SkinComboBoxTest, DropListKeepsItsTextUnselectedAndDropsOnAnyClick) {
  m_combo.SetEditTextColor(RGB(0, 0, 200));
  // Before SetDropList, the colour goes straight to the edit. SetDropList then makes the edit
  // read-only and sets its colour to red, and later calls still change it.
  EXPECT_EQ(RGB(0, 0, 200), m_combo.GetEditWnd()->GetTextColour());
  m_combo.SetDropList();
  CSkinComboBox_Edit* edit = m_combo.GetEditWnd();
  EXPECT_TRUE(edit->IsReadOnly());
  EXPECT_EQ(RGB(255, 0, 0), edit->GetTextColour());
  m_combo.SetEditTextColor(RGB(0, 128, 0));
  EXPECT_EQ(RGB(0, 128, 0), edit->GetTextColour());

  m_combo.SetCurSel(2);
  // The edit answers EM_SETSEL with 1, yet start and end stay equal, so no text is ever selected.
  EXPECT_EQ(1, edit->SendMessage(EM_SETSEL, 0, -1));
  int start = -1, end = -1;
  edit->GetSel(start, end);
  EXPECT_EQ(start, end) << "nothing selected";

  // In the drop-list mode a press inside the edit drops the list.
  edit->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  uitest::PumpFor(30);
  EXPECT_TRUE(m_combo.GetDroppedState());
}

// Without an edit, GetEditWnd returns null, and the selection field is drawn by the box. The blue
// normal-text colour must show in the left half of the field.
TEST(SkinComboBoxWithoutEdit, DropDownListDrawsItsSelectionAndDropsOnAnyClick) {
  skintest::EnsureGdiplus();
  uitest::ScreenLock screen;
  ::SetCursorPos(2, 2);
  SkinHostDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_SKIN_HOST));
  dialog.SetForegroundWindow();  // a box that loses the activation closes its list
  CSkinComboBox combo;
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_VISIBLE, CRect(20, 150, 200, 300),
                           &dialog, 3004));
  combo.SetItemHeight(-1, 24);
  combo.SetFont(reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  EXPECT_EQ(nullptr, combo.GetEditWnd());
  combo.SetNormalText(RGB(0, 0, 255));
  combo.AddString(L"WWWWWW");
  combo.SetCurSel(0);
  uitest::Repaint(dialog.m_hWnd);
  uitest::Capture shot(combo.m_hWnd);
  int ink = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width() / 2; ++x) ink += uitest::Near(shot.At(x, y), RGB(0, 0, 255), 60);
  EXPECT_GT(ink, 10) << "the selected text in the selection field";

  // The box's own drawing of a new selection or of the focus must not
  // cover the skin.
  RECT margins = {3, 3, 3, 3};
  ASSERT_TRUE(combo.SetBgNormalPic(skintest::MakeSolidImage(L"dl_bg.png", 12, 12, RGB(255, 0, 0)).c_str(), &margins));
  uitest::Repaint(dialog.m_hWnd);
  combo.AddString(L"second");
  combo.SetCurSel(1);
  combo.SetFocus();
  uitest::PumpFor(50);
  uitest::Capture after(combo.m_hWnd);
  int red = 0, other = 0;
  // Scans the left half of the box, 2 pixels in from the top and bottom. It counts pixels close to
  // the red skin and pixels close to neither red nor the blue text. The second count must stay
  // under a quarter of the first after the new selection and the focus.
  for (int y = 2; y < after.Height() - 2; ++y)
    for (int x = 2; x < after.Width() / 2; ++x) {
      const COLORREF c = after.At(x, y);
      if (uitest::Near(c, RGB(255, 0, 0), 60))
        ++red;
      else if (!uitest::Near(c, RGB(0, 0, 255), 120))
        ++other;
    }
  EXPECT_GT(red, 10);
  EXPECT_LT(other, red / 4) << "only the skin and the blue text";

  // In this mode a press anywhere in the box drops the list; the list is closed again before the
  // dialog is destroyed.
  combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  uitest::PumpFor(30);
  EXPECT_TRUE(combo.GetDroppedState());
  combo.ShowDropDown(FALSE);
  dialog.DestroyWindow();
}

}  // namespace
