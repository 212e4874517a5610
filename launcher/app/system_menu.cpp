/*
 * Adds the launcher's own system menu items, with texts from the text table; TableText turns a
 * table text, or its UTF-8 default, into UTF-16 for the menu calls.
 */
#include "app/system_menu.h"

#include "services/text/utf_conversion.h"
#include "settings/launcher_settings.h"

namespace {

// "检查游戏文件", for a table without the text.
constexpr char kCheckGameFilesDefault[] = "\xe6\xa3\x80\xe6\x9f\xa5\xe6\xb8\xb8\xe6\x88\x8f\xe6\x96\x87\xe4\xbb\xb6";

}  // namespace

std::wstring TableText(const LauncherSettings& settings, int number, const char* def) {
  return Utf8ToWide(settings.Text(number, def));
}

bool AddSystemMenuItems(HWND window, const std::wstring& aboutText, const LauncherSettings& settings) {
  HMENU menu = ::GetSystemMenu(window, FALSE);
  if (menu == nullptr) return false;
  ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  if (!aboutText.empty()) {
    // The resource string is this item's default in the table, so it goes to UTF-8 and back to
    // UTF-16.
    const std::wstring about = TableText(settings, kTextAboutItem, WideToUtf8(aboutText).c_str());
    ::AppendMenuW(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
  }
  const std::wstring check = TableText(settings, kTextCheckGameFiles, kCheckGameFilesDefault);
  ::AppendMenuW(menu, MF_STRING, IDM_CHECK_GAME_FILES, check.c_str());
  return true;
}
