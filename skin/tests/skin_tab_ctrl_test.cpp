// CSkinTabCtrl: layout, each tab's images by state (own before shared), the
// selection changed by a click with its notification, the selected tab's
// arrow, and the hovered tab's tip.
#include <gtest/gtest.h>
#include <vector>
#include "skin/skin_tab_ctrl.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Tab 2's own selected image and the two arrow states each have a colour that no shared image
// uses.
const COLORREF kBack = RGB(200, 200, 200), kNormal = RGB(90, 90, 90), kHover = RGB(0, 200, 0),
               kSelected = RGB(0, 0, 220), kOwnSelected = RGB(255, 0, 255), kArrowHover = RGB(255, 255, 0),
               kArrowPressed = RGB(255, 0, 0);

// The tab control's parent: records the notifications and what the arrow
// looked like while its click was being answered.
class TabHost : public CWnd {
 public:
  // A topmost popup at screen (80, 80) with a 300 x 100 client area, so captures of the tabs are
  // not covered by other windows.
  TabHost() {
    CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, L"tabs", WS_POPUP | WS_VISIBLE, CRect(80, 80, 380, 180),
             nullptr, 0);
  }
  ~TabHost() override { DestroyWindow(); }
  // Only TCN_SELCHANGE and NM_RCLICK are kept, in arrival order. NM_CLICK is left out.
  std::vector<UINT> m_codes;
  // Stays CLR_INVALID until an NM_RCLICK arrives.
  COLORREF m_arrowWhileNotified = CLR_INVALID;
  CSkinTabCtrl* m_tabs = nullptr;

 protected:
  // Every notification is consumed with result 0. On NM_RCLICK the tabs are captured while the
  // notification is being handled, so the arrow pixel shows what was drawn during the click rather
  // than after it.
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // The system's tab control still reports its own clicks (NM_CLICK).
    if (header->code == static_cast<UINT>(TCN_SELCHANGE) || header->code == static_cast<UINT>(NM_RCLICK))
      m_codes.push_back(header->code);
    if (header->code == NM_RCLICK && m_tabs != nullptr) {
      const CRect arrow = m_tabs->GetArrowRectangle(m_tabs->GetCurSel());
      m_arrowWhileNotified = uitest::Capture(m_tabs->m_hWnd).At(arrow.left + 2, arrow.top + 2);
    }
    *result = 0;
    return TRUE;
  }
};

class SkinTabCtrlTest : public ::testing::Test {
 protected:
  // The cursor is parked first, so no tab starts hovered. Tabs are 60 x 24 from (2, 4) with a
  // 1-pixel gap. Only tab 1 has the arrow style. Tab 2 overrides only its selected image; its
  // normal and hovered images come from the shared set.
  void SetUp() override {
    skintest::EnsureGdiplus();
    ::SetCursorPos(2, 2);
    m_host = std::make_unique<TabHost>();
    m_host->m_tabs = &m_tabs;
    const std::wstring back = skintest::MakeSolidImage(L"t_back.png", 10, 10, kBack);
    const std::wstring normal = skintest::MakeSolidImage(L"t_n.png", 10, 10, kNormal);
    const std::wstring hover = skintest::MakeSolidImage(L"t_h.png", 10, 10, kHover);
    const std::wstring selected = skintest::MakeSolidImage(L"t_s.png", 10, 10, kSelected);
    const std::wstring ownSelected = skintest::MakeSolidImage(L"t_own.png", 10, 10, kOwnSelected);
    const std::wstring arrowHover = skintest::MakeSolidImage(L"t_ah.png", 6, 6, kArrowHover);
    const std::wstring arrowPressed = skintest::MakeSolidImage(L"t_ap.png", 6, 6, kArrowPressed);
    ASSERT_TRUE(m_tabs.Create(WS_VISIBLE, CRect(0, 0, 300, 40), m_host.get(), 7));
    ASSERT_TRUE(m_tabs.SetBackImage(back.c_str()));
    ASSERT_TRUE(m_tabs.SetItemsImage(normal.c_str(), hover.c_str(), selected.c_str()));
    ASSERT_TRUE(m_tabs.SetItemsArrowImage(arrowHover.c_str(), arrowPressed.c_str()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(i, m_tabs.AddItem(100 + i, i == 1 ? CSkinTabCtrlItem::kArrowStyle : 0));
    SIZE arrow = {40, 20};
    m_tabs.SetItemSize(CSize(60, 24), &arrow);
    m_tabs.SetLeftTop(2, 4);
    ASSERT_TRUE(m_tabs.SetItemBack(2, nullptr, nullptr, ownSelected.c_str()));
    EXPECT_FALSE(m_tabs.SetItemBack(3, normal.c_str(), nullptr, nullptr));  // no such tab
    m_tabs.SetItemText(0, L"English");
    m_tabs.SetItemText(1, L"中文");
    m_tabs.SetItemText(9, L"ignored");
    m_tabs.SetCurSel(0);
  }
  // The tabs are a child of the host, so they are destroyed before it.
  void TearDown() override {
    m_tabs.DestroyWindow();
    m_host.reset();
  }
  COLORREF Pixel(int x, int y) {
    m_tabs.RedrawWindow();
    uitest::PumpFor(20);
    return uitest::Capture(m_tabs.m_hWnd).At(x, y);
  }
  // A corner of tab i, away from its text.
  COLORREF TabColour(int i) {
    const CRect r = m_tabs.GetItemRectangle(i);
    return Pixel(r.left + 2, r.top + 2);
  }
  // Both messages are posted with no move before them, so the hover state is whatever the last
  // move left.
  void Click(CPoint at) {
    m_tabs.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    m_tabs.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    uitest::PumpFor(30);
  }

  uitest::ScreenLock m_screen;
  std::unique_ptr<TabHost> m_host;
  CSkinTabCtrl m_tabs;
};

// Tab 1 starts at 62 + 1 = 63, and its arrow is its right 20 pixels, 103..123. Padding 10 moves
// tab 1 to 62 + 10 = 72. That leaves 62..72 as a gap that hits no tab, and y = 30 lies below the
// tabs' bottom at 28.
TEST_F(SkinTabCtrlTest, TabsLieLeftToRightWithTheirPadding) {
  EXPECT_EQ(3, m_tabs.GetItemCount());
  EXPECT_EQ(3, m_tabs.SendMessage(TCM_GETITEMCOUNT));  // the system's tabs too
  EXPECT_EQ(CRect(2, 4, 62, 28), m_tabs.GetItemRectangle(0));
  EXPECT_EQ(CRect(63, 4, 123, 28), m_tabs.GetItemRectangle(1));
  EXPECT_EQ(CRect(103, 4, 123, 28), m_tabs.GetArrowRectangle(1));
  m_tabs.SetItemPadding(0, 10);
  EXPECT_EQ(72, m_tabs.GetItemRectangle(1).left);
  EXPECT_EQ(1, m_tabs.HitTest(CPoint(80, 10)));
  EXPECT_EQ(-1, m_tabs.HitTest(CPoint(80, 30)));
  EXPECT_EQ(-1, m_tabs.HitTest(CPoint(71, 10)));  // the gap
}

// Hover is set by a sent move and cleared by WM_MOUSELEAVE. The selected image wins over the
// hovered one. A tab's own image wins over the shared one. Pixel (250, 35) lies below the tabs and
// right of the last one, which ends at 184.
TEST_F(SkinTabCtrlTest, EachTabShowsTheImageOfItsState) {
  struct Case {
    const char* what;
    int selected, hovered;
    COLORREF tab0, tab1, tab2;
  } cases[] = {
      {"first selected", 0, -1, kSelected, kNormal, kNormal},
      {"second hovered", 0, 1, kSelected, kHover, kNormal},
      {"third selected: its own image", 2, -1, kNormal, kNormal, kOwnSelected},
      {"third selected and hovered: still selected", 2, 2, kNormal, kNormal, kOwnSelected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_tabs.SetCurSel(c.selected);
    if (c.hovered >= 0) {
      const CRect r = m_tabs.GetItemRectangle(c.hovered);
      m_tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 5, r.top + 5));
    } else {
      m_tabs.SendMessage(WM_MOUSELEAVE);
    }
    EXPECT_EQ(c.hovered, m_tabs.GetHoverIndex());
    EXPECT_EQ(c.tab0, TabColour(0));
    EXPECT_EQ(c.tab1, TabColour(1));
    EXPECT_EQ(c.tab2, TabColour(2));
  }
  EXPECT_EQ(kBack, Pixel(250, 35));  // the background around the tabs
}

// Each click lands away from tab 1's arrow (103..123), so only the first one, which changes the
// selection, notifies.
TEST_F(SkinTabCtrlTest, ClickSelectsAnotherTabAndTellsTheParent) {
  Click(CPoint(m_tabs.GetItemRectangle(1).left + 10, 10));
  EXPECT_EQ(1, m_tabs.GetCurSel());
  EXPECT_EQ(1, m_tabs.SendMessage(TCM_GETCURSEL));
  ASSERT_EQ(1u, m_host->m_codes.size());
  EXPECT_EQ(static_cast<UINT>(TCN_SELCHANGE), m_host->m_codes[0]);
  EXPECT_EQ(kSelected, TabColour(1));

  // The selected tab again, outside its arrow: nothing.
  Click(CPoint(m_tabs.GetItemRectangle(1).left + 5, 10));
  EXPECT_EQ(1u, m_host->m_codes.size());
  // Outside every tab: nothing.
  Click(CPoint(280, 35));
  EXPECT_EQ(1u, m_host->m_codes.size());
  EXPECT_EQ(1, m_tabs.GetCurSel());
}

// Tab 1 is already selected, so a click on its arrow sends NM_RCLICK instead of TCN_SELCHANGE.
// After release the arrow returns to hovered, because the earlier move still marks it as the
// hovered tab.
TEST_F(SkinTabCtrlTest, ArrowOfTheSelectedTabIsDrawnPressedWhileItsClickIsAnswered) {
  m_tabs.SetCurSel(1);
  const CRect arrow = m_tabs.GetArrowRectangle(1);
  m_tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(arrow.left + 2, arrow.top + 2));
  EXPECT_EQ(kArrowHover, Pixel(arrow.left + 2, arrow.top + 2));
  Click(CPoint(arrow.left + 2, arrow.top + 2));
  ASSERT_EQ(1u, m_host->m_codes.size());
  EXPECT_EQ(static_cast<UINT>(NM_RCLICK), m_host->m_codes[0]);
  EXPECT_EQ(kArrowPressed, m_host->m_arrowWhileNotified) << std::hex << m_host->m_arrowWhileNotified;
  EXPECT_EQ(kArrowHover, Pixel(arrow.left + 2, arrow.top + 2));  // released again
  EXPECT_EQ(1, m_tabs.GetCurSel());
}

// The tip for tab 2 is set, and index 7 is ignored. The control's tool is looked up by its window
// and id 1. The buffer size passed is 64 characters, matching the buffer.
TEST_F(SkinTabCtrlTest, HoveredTabOffersItsTip) {
  m_tabs.SetItemToolTipText(2, L"第三页 third");
  m_tabs.SetItemToolTipText(7, L"ignored");
  const CRect r = m_tabs.GetItemRectangle(2);
  m_tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(r.left + 5, r.top + 5));
  HWND tip = ::FindWindowW(TOOLTIPS_CLASSW, nullptr);
  ASSERT_NE(nullptr, tip);
  EXPECT_EQ(200, ::SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0));
  wchar_t text[64] = {};
  TTTOOLINFOW info = {};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.hwnd = m_tabs.m_hWnd;
  info.uId = 1;
  info.lpszText = text;
  ::SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(L"第三页 third", text);
  // A tab without a tip empties it.
  m_tabs.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(m_tabs.GetItemRectangle(0).left + 5, 10));
  // The buffer is dirtied first, so an empty result proves the control cleared the tip rather than
  // the call writing nothing.
  text[0] = L'x';
  ::SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
  EXPECT_STREQ(L"", text);
}

}  // namespace
