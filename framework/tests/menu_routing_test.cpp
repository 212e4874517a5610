// Owner-drawn menus: the owner window's WM_DRAWITEM and WM_MEASUREITEM reach
// the CMenu object of the menu that holds the item, and menu data that other
// code set is never taken for an object.
#include <gtest/gtest.h>
#include <vector>
#include "framework/framework.h"

namespace {

class RecordingMenu : public CMenu {
 public:
  std::vector<UINT> m_drawn, m_measured;
  void DrawItem(LPDRAWITEMSTRUCT dis) override { m_drawn.push_back(dis->itemID); }
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override {
    m_measured.push_back(mis->itemID);
    mis->itemHeight = 17;
  }
};

class MenuRoutingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, L"owner", WS_OVERLAPPEDWINDOW, CRect(10, 10, 200, 100), nullptr, 0));
    ASSERT_TRUE(m_bar.CreateMenu());
    ASSERT_TRUE(m_popup.CreatePopupMenu());
    ASSERT_TRUE(m_sub.CreatePopupMenu());
    m_sub.AppendMenu(MF_OWNERDRAW, 31, nullptr);
    m_popup.AppendMenu(MF_OWNERDRAW, 21, nullptr);
    m_popup.AppendMenu(MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(m_sub.GetSafeHmenu()), nullptr);
    m_bar.AppendMenu(MF_OWNERDRAW, 11, nullptr);
    m_bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_popup.GetSafeHmenu()), L"popup");
  }
  void TearDown() override {
    ::SetMenu(m_owner.m_hWnd, nullptr);
    m_owner.DestroyWindow();
    m_sub.Detach();  // destroyed with the bar, which holds them
    m_popup.Detach();
  }
  UINT Measure(UINT id) {
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemID = id;
    m_owner.SendMessage(WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mis));
    return mis.itemHeight;
  }
  void Draw(CMenu& menu, UINT id) {
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemID = id;
    dis.hwndItem = reinterpret_cast<HWND>(menu.GetSafeHmenu());
    m_owner.SendMessage(WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
  }
  CWnd m_owner;
  RecordingMenu m_bar, m_popup, m_sub;
};

TEST_F(MenuRoutingTest, DrawingGoesToTheMenuNamedByTheMessage) {
  Draw(m_sub, 31);
  Draw(m_bar, 11);
  EXPECT_EQ(std::vector<UINT>{31}, m_sub.m_drawn);
  EXPECT_EQ(std::vector<UINT>{11}, m_bar.m_drawn);
  EXPECT_TRUE(m_popup.m_drawn.empty());
}

TEST_F(MenuRoutingTest, MeasuringGoesToTheMenuHoldingTheItem) {
  ASSERT_TRUE(::SetMenu(m_owner.m_hWnd, m_bar));
  m_bar.m_measured.clear();  // the system may measure the bar for the window's frame
  EXPECT_EQ(17u, Measure(31));
  EXPECT_EQ(17u, Measure(21));
  EXPECT_EQ(17u, Measure(11));
  EXPECT_EQ(std::vector<UINT>{31}, m_sub.m_measured);
  EXPECT_EQ(std::vector<UINT>{21}, m_popup.m_measured);
  EXPECT_EQ(std::vector<UINT>{11}, m_bar.m_measured);
  EXPECT_EQ(m_popup.GetSafeHmenu(), CMenu::FindMenuHolding(m_bar, 21));
  EXPECT_EQ(m_bar.GetSafeHmenu(), CMenu::FindMenuHolding(m_bar, 99));  // nowhere: the top menu
}

TEST_F(MenuRoutingTest, ObjectsAreFoundOnlyThroughTheirOwnTag) {
  EXPECT_EQ(&m_sub, CMenu::FromHandlePermanent(m_sub));
  // A menu whose data some other code set keeps it, and has no object.
  HMENU foreign = ::CreatePopupMenu();
  MENUINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIM_MENUDATA;
  info.dwMenuData = 0x1234;
  ASSERT_TRUE(::SetMenuInfo(foreign, &info));
  EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(foreign));
  {
    RecordingMenu menu;
    ASSERT_TRUE(menu.Attach(foreign));
    EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(foreign));
    menu.Detach();
  }
  info.dwMenuData = 0;
  ASSERT_TRUE(::GetMenuInfo(foreign, &info));
  EXPECT_EQ(0x1234u, info.dwMenuData);
  ::DestroyMenu(foreign);
  // Detached, the menu carries no object any more.
  HMENU sub = m_sub.Detach();
  EXPECT_EQ(nullptr, CMenu::FromHandlePermanent(sub));
  m_sub.Attach(sub);
}

}  // namespace
