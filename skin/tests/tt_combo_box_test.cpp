// CTTComboBox in a real dialog: the shared tip over list items, over a
// clipped edit text and over the box, disabled items, the alignment of a
// wide list.
#include <gtest/gtest.h>
#include "skin/tt_combo_box.h"
#include "skin/tests/combo_test_fixture.h"

namespace {

std::wstring TextOf(HWND hwnd) {
  // The buffer holds at most 255 characters plus the terminator, so a longer window text comes
  // back cut.
  wchar_t text[256] = {};
  ::GetWindowTextW(hwnd, text, 256);
  return text;
}

// The shared window exists only while a CTTComboBox does, so its visibility is checked only when
// it exists.
bool TipVisible() { return CTTComboBox::GetTipWindow() != nullptr && ::IsWindowVisible(CTTComboBox::GetTipWindow()); }

class TTComboBoxTest : public ComboFixture<CTTComboBox> {
 protected:
  // Four items, so index 4 lies one past the end in the disabled-item test.
  void SetUp() override { CreateCombo(CRect(20, 150, 170, 300), 3003, {L"zero", L"one", L"two", L"three"}); }
  void TearDown() override {
    // The delay is shared by every combo box; putting back its starting 9000 ms keeps one test's
    // shorter delay out of the next test.
    CTTComboBox::SetTooltipDelay(9000);
    ComboFixture<CTTComboBox>::TearDown();
  }
  CListBox* DroppedList() {
    m_combo.ShowDropDown(TRUE);
    // Gives the drop-down time to appear before the list is used.
    uitest::PumpFor(30);
    return m_combo.GetListBox();
  }
  CPoint ItemCentre(CListBox* list, int index) {
    CRect item;
    list->GetItemRect(index, &item);
    // Ten pixels in from the item's left edge, at its vertical middle, so the point lies inside
    // that item.
    return CPoint(item.left + 10, item.CenterPoint().y);
  }
};

TEST_F(TTComboBoxTest, ListItemTipShowsItsTextAtTheItemCornerAndHidesAfterTheDelay) {
  EXPECT_EQ(9000u, CTTComboBox::GetTooltipDelay());
  EXPECT_EQ(0u, m_combo.GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) << "the system draws the items";
  m_combo.SetTipText(1, L"the first one");
  CListBox* list = DroppedList();
  ASSERT_NE(nullptr, list);
  ASSERT_TRUE(m_combo.GetDroppedState());

  CPoint over = ItemCentre(list, 1);
  list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
  ASSERT_TRUE(TipVisible());
  EXPECT_EQ(L"the first one", TextOf(CTTComboBox::GetTipWindow()));
  CRect item, tip;
  list->GetItemRect(1, &item);
  list->ClientToScreen(&item);
  ::GetWindowRect(CTTComboBox::GetTipWindow(), &tip);
  // The tip's top-left corner sits on the item's bottom-right corner, both in screen coordinates.
  EXPECT_EQ(item.right, tip.left);
  EXPECT_EQ(item.bottom, tip.top);

  over = ItemCentre(list, 2);
  list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
  EXPECT_EQ(L"two", TextOf(CTTComboBox::GetTipWindow())) << "without a tip text, the item's own text";

  CRect client;
  list->GetClientRect(&client);
  // Thirty pixels below the client area, which is outside the list, so the hook hides the tip.
  list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, client.bottom + 30));
  EXPECT_FALSE(TipVisible()) << "leaving the list hides the tip";

  // A shorter delay lets the hide timer fire well inside the 5000 ms wait.
  CTTComboBox::SetTooltipDelay(200);
  over = ItemCentre(list, 0);
  list->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
  ASSERT_TRUE(TipVisible());
  EXPECT_TRUE(uitest::PumpUntil([] { return !TipVisible(); }, 5000)) << "hidden by its timer";
  EXPECT_TRUE(m_combo.GetDroppedState()) << "the list stays open";
}

TEST_F(TTComboBoxTest, RealCursorOverTheDroppedListShowsTipsAndTheListStaysOpen) {
  m_combo.SetTipText(2, L"the second one");
  CListBox* list = DroppedList();
  ASSERT_TRUE(m_combo.GetDroppedState());
  CRect item;
  list->GetItemRect(2, &item);
  list->ClientToScreen(&item);
  ::SetCursorPos(item.left + 8, item.CenterPoint().y);
  // If the real cursor move never brings up a tip, the cursor is parked and the test is skipped
  // rather than failed.
  if (!uitest::PumpUntil([] { return TipVisible(); }, 1500)) {
    ::SetCursorPos(2, 2);
    GTEST_SKIP() << "the display does not move the cursor";
  }
  EXPECT_EQ(L"the second one", TextOf(CTTComboBox::GetTipWindow()));
  list->GetItemRect(0, &item);
  list->ClientToScreen(&item);
  ::SetCursorPos(item.left + 8, item.CenterPoint().y);
  EXPECT_TRUE(uitest::PumpUntil([] { return TextOf(CTTComboBox::GetTipWindow()) == L"zero"; }, 1500));
  // Set before moving to item 3, so that tip hides within the 3000 ms wait below.
  CTTComboBox::SetTooltipDelay(100);
  list->GetItemRect(3, &item);
  list->ClientToScreen(&item);
  ::SetCursorPos(item.left + 8, item.CenterPoint().y);
  EXPECT_TRUE(uitest::PumpUntil([] { return TextOf(CTTComboBox::GetTipWindow()) == L"three"; }, 1500));
  EXPECT_TRUE(uitest::PumpUntil([] { return !TipVisible(); }, 3000));
  EXPECT_TRUE(m_combo.GetDroppedState());
  EXPECT_EQ(list->m_hWnd, ::GetCapture()) << "the list keeps the capture the combo box gave it";
  ::SetCursorPos(2, 2);
}

TEST_F(TTComboBoxTest, DisabledItemsAreSkippedByTheWheelAndIgnoreClicks) {
  // Index 4 is one past the last of the four items and -1 lies before the first, so both are
  // refused.
  EXPECT_FALSE(m_combo.SetDisabledItem(4, TRUE));
  EXPECT_FALSE(m_combo.SetDisabledItem(-1, TRUE));
  ASSERT_TRUE(m_combo.SetDisabledItem(1, TRUE));
  ASSERT_TRUE(m_combo.SetDisabledItem(2, TRUE));
  m_combo.SetCurSel(0);
  // A negative delta scrolls down. Items 1 and 2 are disabled, so from 0 the selection must end on
  // 3.
  m_combo.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(3, m_combo.GetCurSel()) << "down past both disabled items";
  m_combo.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(0, m_combo.GetCurSel()) << "and up past them again";
  ASSERT_TRUE(m_combo.SetDisabledItem(2, FALSE));
  m_combo.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  // With item 2 enabled again, a step down from 0 stops on 2, the first enabled item below the
  // disabled 1.
  EXPECT_EQ(2, m_combo.GetCurSel());

  m_combo.SetCurSel(0);
  CListBox* list = DroppedList();
  CPoint disabled = ItemCentre(list, 1);
  // Both button messages over disabled item 1 are swallowed by the list hook, so the selection
  // stays 0 and the list stays open.
  list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(disabled.x, disabled.y));
  list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(disabled.x, disabled.y));
  uitest::PumpFor(30);
  EXPECT_EQ(0, m_combo.GetCurSel());
  EXPECT_TRUE(m_combo.GetDroppedState()) << "the click was swallowed";
}

// Counts the wheel messages the thread takes from its queue.
int g_wheelsTaken = 0;
LRESULT CALLBACK CountWheels(int code, WPARAM wParam, LPARAM lParam) {
  // Only messages with a non-negative code are counted, and every message is passed on down the
  // hook chain.
  if (code >= 0 && reinterpret_cast<MSG*>(lParam)->message == WM_MOUSEWHEEL) ++g_wheelsTaken;
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(TTComboBoxTest, RealWheelOverTheBoxSkipsADisabledItem) {
  ASSERT_TRUE(m_combo.SetDisabledItem(1, TRUE));
  m_combo.SetCurSel(0);
  m_combo.SetFocus();  // the wheel goes to the focused edit
  CRect box;
  m_combo.GetWindowRect(&box);
  ::SetCursorPos(box.left + 10, box.CenterPoint().y);
  uitest::PumpFor(30);
  g_wheelsTaken = 0;
  // Installed for this thread only, and removed before the test can skip, so no later test runs
  // with it.
  HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, &CountWheels, nullptr, ::GetCurrentThreadId());
  INPUT wheel = {};
  wheel.type = INPUT_MOUSE;
  wheel.mi.dwFlags = MOUSEEVENTF_WHEEL;
  // A negative delta is one notch downward through the list.
  wheel.mi.mouseData = static_cast<DWORD>(-WHEEL_DELTA);
  ::SendInput(1, &wheel, sizeof(INPUT));
  // Waits until the thread has taken the wheel from its queue; if it never arrives, the test is
  // skipped below.
  const bool delivered = uitest::PumpUntil([] { return g_wheelsTaken > 0; }, 1500);
  // The extra pumping lets the combo box finish handling the wheel before the selection is read.
  uitest::PumpFor(30);
  ::UnhookWindowsHookEx(hook);
  ::SetCursorPos(2, 2);
  if (!delivered) GTEST_SKIP() << "the display does not deliver synthesized wheel turns";
  // From item 0, past disabled item 1, to item 2.
  EXPECT_EQ(2, m_combo.GetCurSel());
}

TEST_F(TTComboBoxTest, WideListIsAlignedByTheAlignStyle) {
  CRect combo;
  m_combo.GetWindowRect(&combo);
  // The list is 100 pixels wider than the box, so AlignList shifts it left by 0, by the whole
  // extra of 100, or by half of it, 50.
  m_combo.SetDroppedWidth(combo.Width() + 100);
  const struct {
    int style, shift;
  } cases[] = {{CTTComboBox::alignLeft, 0}, {CTTComboBox::alignRight, 100}, {CTTComboBox::alignMiddle, 50}};
  for (const auto& c : cases) {
    m_combo.SetAlignStyle(c.style);
    CListBox* list = DroppedList();
    CRect shown;
    list->GetWindowRect(&shown);
    EXPECT_EQ(combo.left - c.shift, shown.left) << "style " << c.style;
    // Closed again, so each case drops a freshly placed list.
    m_combo.ShowDropDown(FALSE);
    uitest::PumpFor(20);
  }
}

TEST_F(TTComboBoxTest, EditAndBoxShowTheirWholeTextOnHover) {
  CEdit* edit = m_combo.GetEditBox();
  ASSERT_NE(nullptr, edit);
  m_combo.SetWindowText(L"a text far too long to fit into this small combo box edit");
  // WM_MOUSEHOVER is sent directly, as hover tracking would post it, so no real cursor is needed.
  edit->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(3, 3));
  ASSERT_TRUE(TipVisible());
  EXPECT_EQ(L"a text far too long to fit into this small combo box edit", TextOf(CTTComboBox::GetTipWindow()));
  edit->SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(TipVisible());
  m_combo.SetWindowText(L"short");
  edit->SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(3, 3));
  EXPECT_FALSE(TipVisible()) << "a text that fits needs no tip";

  m_combo.SetTipText(1, L"the first one");
  m_combo.SetCurSel(1);
  // Hovering the box itself shows the tip text of the selected item, not the edit's text.
  m_combo.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(3, 3));
  ASSERT_TRUE(TipVisible());
  EXPECT_EQ(L"the first one", TextOf(CTTComboBox::GetTipWindow()));
  CRect client, tip;
  m_combo.GetClientRect(&client);
  m_combo.ClientToScreen(&client);
  ::GetWindowRect(CTTComboBox::GetTipWindow(), &tip);
  // The tip's top-left corner sits on the bottom-right corner of the box's client area.
  EXPECT_EQ(client.right, tip.left);
  EXPECT_EQ(client.bottom, tip.top);
  m_combo.SendMessage(WM_MOUSELEAVE);
  EXPECT_FALSE(TipVisible());

  // 0 turns tool tips off for this box only.
  m_combo.SetToolTip(0);
  m_combo.SendMessage(WM_MOUSEHOVER, 0, MAKELPARAM(3, 3));
  EXPECT_FALSE(TipVisible()) << "tool tips off";
}

TEST(TTComboBoxShared, OneTipWindowLivesAsLongAsTheLastComboBox) {
  // Before any combo box exists there is no tip window. The first instance creates it, a second
  // one reuses it, and it outlives the second while the first remains.
  EXPECT_EQ(nullptr, CTTComboBox::GetTipWindow());
  HWND shared = nullptr;
  {
    CTTComboBox first;
    shared = CTTComboBox::GetTipWindow();
    ASSERT_NE(nullptr, shared);
    {
      CTTComboBox second;
      EXPECT_EQ(shared, CTTComboBox::GetTipWindow());
    }
    EXPECT_TRUE(::IsWindow(shared));
  }
  EXPECT_EQ(nullptr, CTTComboBox::GetTipWindow());
  EXPECT_FALSE(::IsWindow(shared));
}

}  // namespace
