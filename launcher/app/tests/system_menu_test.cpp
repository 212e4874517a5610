// The launcher's system menu items read back from a real window's system
// menu, with the texts of the launcher's own table in each of its languages.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/system_menu.h"
#include "settings/launcher_settings.h"

namespace {

class PopupWindow {
 public:
  PopupWindow()
      : window_(CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_SYSMENU, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr)) {}
  ~PopupWindow() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  PopupWindow(const PopupWindow&) = delete;
  PopupWindow& operator=(const PopupWindow&) = delete;
  HWND get() const { return window_; }

 private:
  HWND window_;
};

std::wstring ItemText(HMENU menu, UINT command) {
  wchar_t text[128] = {};
  return GetMenuStringW(menu, command, text, 128, MF_BYCOMMAND) > 0 ? text : L"";
}

TEST(SystemMenu, HoldsTheCheckOfTheGameFilesInTheLaunchersLanguageAfterTheAboutItem) {
  // Language codes: 0 simplified Chinese, 1 English, 2 traditional Chinese,
  // 14 German (no column of its own: English).
  const struct {
    int language;
    const wchar_t* about;
    const wchar_t* check;
  } cases[] = {{0, L"关于 泰萨利亚(&A)...", L"检查游戏文件"},
               {1, L"About Tessaria(&A)...", L"Check game files"},
               {2, L"關於 泰薩利亞(&A)...", L"檢查遊戲檔案"},
               {14, L"About Tessaria(&A)...", L"Check game files"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    LauncherSettings settings;
    settings.set_language(c.language);
    ASSERT_TRUE(settings.LoadTexts(TEXT_TABLE_PATH, 1));
    PopupWindow window;
    ASSERT_NE(nullptr, window.get());
    const int before = GetMenuItemCount(GetSystemMenu(window.get(), FALSE));
    ASSERT_TRUE(AddSystemMenuItems(window.get(), L"关于 泰萨利亚(&A)...", settings));  // the string resource
    HMENU menu = GetSystemMenu(window.get(), FALSE);
    EXPECT_EQ(before + 3, GetMenuItemCount(menu));
    EXPECT_EQ(c.about, ItemText(menu, IDM_ABOUTBOX));
    EXPECT_EQ(c.check, ItemText(menu, IDM_CHECK_GAME_FILES));
    // Separator, About, the check: in that order at the end.
    EXPECT_EQ(static_cast<UINT>(IDM_CHECK_GAME_FILES), GetMenuItemID(menu, before + 2));
    EXPECT_EQ(static_cast<UINT>(IDM_ABOUTBOX), GetMenuItemID(menu, before + 1));
  }
  // A system command id is a multiple of 16 below the system's own.
  EXPECT_EQ(0, IDM_CHECK_GAME_FILES % 16);
  EXPECT_LT(IDM_CHECK_GAME_FILES, 0xF000);
  EXPECT_NE(IDM_ABOUTBOX, IDM_CHECK_GAME_FILES);
}

TEST(SystemMenu, ATableWithoutTheTextGivesTheChineseItem) {
  LauncherSettings settings;
  settings.set_language(1);
  PopupWindow window;
  ASSERT_TRUE(AddSystemMenuItems(window.get(), L"", settings));
  HMENU menu = GetSystemMenu(window.get(), FALSE);
  EXPECT_EQ(L"检查游戏文件", ItemText(menu, IDM_CHECK_GAME_FILES));
  // No About item without its text.
  EXPECT_EQ(L"", ItemText(menu, IDM_ABOUTBOX));
  // With it, the string resource's item.
  PopupWindow other;
  ASSERT_TRUE(AddSystemMenuItems(other.get(), L"关于 泰萨利亚(&A)...", settings));
  EXPECT_EQ(L"关于 泰萨利亚(&A)...", ItemText(GetSystemMenu(other.get(), FALSE), IDM_ABOUTBOX));
}

}  // namespace
