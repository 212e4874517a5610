// CSkinMenu: measured and drawn items in a real pop-up menu (images, check
// mark, arrow, separator and frame read back from the menu window), the
// window hook's reference count, and the item pools.
#include <gtest/gtest.h>
#include <vector>
#include "skin/menu_window_hook.h"
#include "skin/render_manager.h"
#include "skin/skin_menu.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

const COLORREF kBar = RGB(0, 160, 0), kBack = RGB(230, 230, 230), kHover = RGB(0, 0, 200), kSeparator = RGB(220, 0, 0),
               kCheck = RGB(255, 255, 0), kArrow = RGB(255, 0, 255), kIcon = RGB(0, 255, 255),
               kSelectedIcon = RGB(255, 128, 0), kFrame = RGB(112, 123, 136);

struct ShownMenu {
  bool captured = false;
  CSize client;
  std::vector<COLORREF> pixels;
  int width = 0;
  COLORREF At(int x, int y) const {
    return x >= 0 && y >= 0 && x < client.cx && y < client.cy ? pixels[static_cast<size_t>(y * width + x)]
                                                              : CLR_INVALID;
  }
};

// Filled by the timer while the menu is tracked: the menu window, once it
// shows its first item selected, is read back and the menu ended.
struct Tracking {
  HWND owner = nullptr;
  HMENU menu = nullptr;
  int ticks = 0;
  bool keyPosted = false;
  ShownMenu shown;
} g_tracking;

void CALLBACK ReadMenuThenEnd(HWND, UINT, UINT_PTR id, DWORD) {
  Tracking& t = g_tracking;
  HWND window = ::FindWindowW(L"#32768", nullptr);
  const bool last = ++t.ticks > 100;  // about 5 s at most
  if (window != nullptr && ::IsWindowVisible(window) && !last) {
    if (!t.keyPosted) {
      ::PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
      t.keyPosted = true;
      return;
    }
    if (!(::GetMenuState(t.menu, 0, MF_BYPOSITION) & MF_HILITE)) return;
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    uitest::Capture capture(window);
    ShownMenu& shown = t.shown;
    shown.client = CSize(capture.Width(), capture.Height());
    shown.width = capture.Width();
    for (int y = 0; y < capture.Height(); ++y)
      for (int x = 0; x < capture.Width(); ++x) shown.pixels.push_back(capture.At(x, y));
    shown.captured = true;
  } else if (!last) {
    return;
  }
  ::KillTimer(nullptr, id);
  ::EndMenu();
}

class SkinMenuTest : public ::testing::Test {
 protected:
  // Held for every case: each case shows an owner window, which takes the
  // activation from a menu another case of this program is tracking.
  uitest::ScreenLock m_screenLock;

  void SetUp() override {
    skintest::EnsureGdiplus();
    m_owner = std::make_unique<skintest::PaintWindow>(
        40, 40, 200, 100, [](CDC* dc) { dc->FillSolidRect(CRect(0, 0, 200, 100), RGB(255, 255, 255)); });
    m_bar = skintest::MakeSolidImage(L"m_bar.png", 24, 24, kBar);
    m_back = skintest::MakeSolidImage(L"m_back.png", 40, 24, kBack);
    m_hover = skintest::MakeSolidImage(L"m_hover.png", 40, 20, kHover);
    m_separator = skintest::MakeSolidImage(L"m_sep.png", 20, 3, kSeparator);
    m_check = skintest::MakeSolidImage(L"m_check.png", 8, 8, kCheck);
    m_arrow = skintest::MakeSolidImage(L"m_arrow.png", 6, 8, kArrow);
    m_icon = skintest::MakeSolidImage(L"m_icon.png", 16, 16, kIcon);
    m_selectedIcon = skintest::MakeSolidImage(L"m_icon_sel.png", 16, 16, kSelectedIcon);
  }
  void TearDown() override { m_owner.reset(); }

  // Three text items and a separator: the first with icons, the second
  // checked, the third inserted with an ID (so it shows the arrow).
  void Fill(CSkinMenu& menu) {
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(menu.SetMenuBarImage(m_bar.c_str()));
    EXPECT_TRUE(menu.SetMenuBackImage(m_back.c_str()));
    EXPECT_TRUE(menu.SetMenuHovenImage(m_hover.c_str()));
    EXPECT_TRUE(menu.SetSeparatorImage(m_separator.c_str()));
    EXPECT_TRUE(menu.SetCheckImage(m_check.c_str()));
    EXPECT_TRUE(menu.SetArrowImage(m_arrow.c_str()));
    ASSERT_TRUE(menu.AppendMenuW(101, L"Open", m_icon.c_str(), m_selectedIcon.c_str()));
    ASSERT_TRUE(menu.AppendMenuW(102, L"打开", nullptr, nullptr, MF_STRING | MF_CHECKED));
    ASSERT_TRUE(menu.AppendSeparator());
    ASSERT_TRUE(menu.InsertMenuW(2, L"More", 103));
  }

  std::unique_ptr<skintest::PaintWindow> m_owner;
  std::wstring m_bar, m_back, m_hover, m_separator, m_check, m_arrow, m_icon, m_selectedIcon;
};

TEST_F(SkinMenuTest, MeasuresTextItemsAndSeparators) {
  CSkinMenu menu;
  Fill(menu);
  int height = 0;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    MENUITEMINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA | MIIM_FTYPE;
    ASSERT_TRUE(::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info));
    EXPECT_TRUE(info.fType & MFT_OWNERDRAW);
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemData = info.dwItemData;
    menu.MeasureItem(&mis);
    height += static_cast<int>(mis.itemHeight);
    if (i == 0) {
      WindowDc screen(nullptr);
      const SIZE text = CRenderManager::GetInstance()->GetTextSize(screen.get(), L"Open", menu.GetCtrlFont(), 0);
      EXPECT_EQ(static_cast<UINT>(text.cx + 37), mis.itemWidth);
    }
  }
  EXPECT_EQ(3 * 24 + 3, height);
  // Only text items are added this way; items are not changed in place.
  EXPECT_FALSE(menu.AppendMenuW(104, L"x", nullptr, nullptr, MF_SEPARATOR));
  EXPECT_FALSE(menu.InsertMenuW(0, L"x", 104, nullptr, nullptr, MF_BYPOSITION | MF_SEPARATOR));
  EXPECT_FALSE(menu.ModifyMenuW(0, MF_BYPOSITION, 101, L"y"));
  EXPECT_EQ(4, menu.GetMenuItemCount());
}

TEST_F(SkinMenuTest, PoppedUpMenuDrawsItsImagesSeparatorAndFrame) {
  CSkinMenu menu;
  Fill(menu);
  // A menu ends at once when its owner loses the activation, which a test
  // program beside this one may take (a dialog it creates gets the focus):
  // such a try shows nothing and is made again, a bounded number of times.
  for (int attempt = 0; attempt < 5 && !g_tracking.shown.captured; ++attempt) {
    g_tracking = Tracking();
    g_tracking.owner = m_owner->m_hWnd;
    g_tracking.menu = menu;
    ::SetCursorPos(5, 5);
    m_owner->SetForegroundWindow();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ReadMenuThenEnd);
    ASSERT_NE(0u, timer);
    menu.TrackPopupMenu(60, 60, m_owner.get());
    ::KillTimer(nullptr, timer);
  }
  const ShownMenu& shown = g_tracking.shown;
  ASSERT_TRUE(shown.captured) << "the menu window never showed its first item selected";
  // The items lie inside the system's own margins (none on Windows, whose
  // frame the hook took off): they are found by the frame they draw.
  const int mid = shown.client.cx / 2;
  int top = 0;
  while (top < shown.client.cy && shown.At(mid, top) != kFrame) ++top;
  int left = 0;
  while (left < shown.client.cx && shown.At(left, top + 12) != kFrame) ++left;
  int right = shown.client.cx - 1;
  while (right > left && shown.At(right, top + 12) != kFrame) --right;
  ASSERT_LT(top, shown.client.cy) << "no frame";
  EXPECT_LE(shown.client.cy - (3 * 24 + 3), 6 + 2) << "more than the system's margins around the items";
  EXPECT_EQ(kFrame, shown.At(mid, top + 3 * 24 + 3 - 1)) << "the frame encloses the items' full height";
  const CRect first(left, top, right + 1, top + 24), checked(left, top + 24, right + 1, top + 48),
      more(left, top + 48, right + 1, top + 72), separator(left, top + 72, right + 1, top + 75);
  const int midX = (first.left + first.right) / 2;
  struct Case {
    const char* what;
    int x, y;
    COLORREF colour;
  } cases[] = {
      {"selected item: hover image", midX, first.top + 3, kHover},
      {"selected item: bar left of the hover image", first.left + 1, first.top + 12, kBar},
      {"selected item: selected icon in the bar", first.left + 12, first.top + 12, kSelectedIcon},
      {"frame, top", midX, first.top, kFrame},
      {"frame, left", first.left, checked.top + 12, kFrame},
      {"frame, right", first.right - 1, checked.top + 12, kFrame},
      {"frame, bottom", midX, separator.bottom - 1, kFrame},
      {"normal item: background", midX, checked.top + 3, kBack},
      {"normal item: bar", checked.left + 20, checked.top + 20, kBar},
      {"check image at (1, 1)", checked.left + 3, checked.top + 3, kCheck},
      {"arrow of an inserted item", more.right - 5 - 3, more.top + 12, kArrow},
      {"separator image", separator.left + 40, separator.top + 1, kSeparator},
      {"separator: bar", separator.left + 12, separator.top + 1, kBar},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.colour, shown.At(c.x, c.y))
        << c.what << " at " << c.x << "," << c.y << ": " << std::hex << shown.At(c.x, c.y);
  // No arrow on appended items, whose value is not kept.
  EXPECT_EQ(kBack, shown.At(checked.right - 5 - 3, checked.top + 12));
}

TEST_F(SkinMenuTest, HookStaysUntilTheLastSkinnedMenuGoes) {
  const int before = skin::MenuWindowHookUsers();
  {
    CSkinMenu a, b;
    ASSERT_TRUE(a.CreatePopupMenu());
    ASSERT_TRUE(b.CreatePopupMenu());
    EXPECT_EQ(before + 2, skin::MenuWindowHookUsers());
    CMenu plain;  // destroying some other menu changes nothing
    ASSERT_TRUE(plain.CreatePopupMenu());
    plain.DestroyMenu();
    EXPECT_EQ(before + 2, skin::MenuWindowHookUsers());
    a.DestroyMenu();
    a.DestroyMenu();  // twice: counted once
    EXPECT_EQ(before + 1, skin::MenuWindowHookUsers());
  }
  EXPECT_EQ(before, skin::MenuWindowHookUsers());
}

TEST_F(SkinMenuTest, DestroyedMenuReturnsItsItemsAndImages) {
  size_t pooled = 0;
  {
    CSkinMenu menu;
    Fill(menu);
    pooled = CSkinMenu::PooledItemCount();
    EXPECT_EQ(1, CRenderManager::GetInstance()->ReferenceCount(m_icon.c_str()));
    ASSERT_TRUE(menu.RemoveMenu(0, MF_BYPOSITION));  // the item with icons
    EXPECT_EQ(0, CRenderManager::GetInstance()->ReferenceCount(m_icon.c_str()));
    EXPECT_EQ(3, menu.GetMenuItemCount());
    EXPECT_TRUE(menu.DestroyMenu());
    EXPECT_EQ(nullptr, menu.GetSafeHmenu());
  }
  EXPECT_EQ(pooled + 4, CSkinMenu::PooledItemCount());
  for (const std::wstring* image : {&m_bar, &m_back, &m_hover, &m_separator, &m_check, &m_arrow})
    EXPECT_EQ(0, CRenderManager::GetInstance()->ReferenceCount(image->c_str()));
  // The pools serve the next menu.
  const size_t available = CSkinMenu::PooledItemCount();
  CSkinMenu next;
  Fill(next);
  EXPECT_EQ(available - 4, CSkinMenu::PooledItemCount());
}

}  // namespace
