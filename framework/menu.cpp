#include "framework/menu.h"
#include <vector>
#include "framework/win_app.h"
#include "framework/wnd.h"

BOOL CMenu::LoadMenu(UINT id) {
  const wchar_t* name = MAKEINTRESOURCEW(id);
  return Attach(::LoadMenuW(AfxFindResourceHandle(name, reinterpret_cast<LPCWSTR>(RT_MENU)), name));
}

BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  return ::DestroyMenu(Detach());
}

namespace {

const wchar_t kTrackingMenuProp[] = L"Tessaria.TrackingMenu";

// The menu's data and help ID: an attached object's address and its check
// value (both zero when the menu carries no object).
struct MenuTag {
  ULONG_PTR data = 0;
  DWORD check = 0;
};

const DWORD kCheckSalt = 0x5A5AC3C3u;
DWORD CheckOf(ULONG_PTR data) { return static_cast<DWORD>(data) ^ kCheckSalt; }

MenuTag TagOf(HMENU menu) {
  MENUINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIM_MENUDATA | MIM_HELPID;
  MenuTag tag;
  if (::GetMenuInfo(menu, &info)) {
    tag.data = info.dwMenuData;
    tag.check = info.dwContextHelpID;
  }
  return tag;
}

void SetTag(HMENU menu, ULONG_PTR data) {
  MENUINFO info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIM_MENUDATA | MIM_HELPID;
  info.dwMenuData = data;
  info.dwContextHelpID = data != 0 ? CheckOf(data) : 0;
  ::SetMenuInfo(menu, &info);
}

// Pop-ups nest only a few levels deep; the bound keeps a damaged chain finite.
const int kMaxMenuDepth = 16;

HMENU FindHolding(HMENU menu, UINT id, int depth) {
  const int count = ::GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    HMENU sub = ::GetSubMenu(menu, position);
    if (sub != nullptr) {
      if (static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub)) == id) return menu;
      if (depth < kMaxMenuDepth)
        if (HMENU found = FindHolding(sub, id, depth + 1)) return found;
    } else if (::GetMenuItemID(menu, position) == id) {
      return menu;
    }
  }
  return nullptr;
}

}  // namespace

// A menu's data holds the object, its help ID a check value made from the
// address: menu data that some other code set is never taken for an object
// (nor read through).
CMenu* CMenu::FromHandlePermanent(HMENU menu) {
  if (menu == nullptr || !::IsMenu(menu)) return nullptr;
  const MenuTag tag = TagOf(menu);
  if (tag.data == 0 || tag.check != CheckOf(tag.data)) return nullptr;
  CMenu* object = reinterpret_cast<CMenu*>(tag.data);
  return object->m_hMenu == menu ? object : nullptr;
}

HMENU CMenu::FindMenuHolding(HMENU menu, UINT id) {
  HMENU found = menu != nullptr ? FindHolding(menu, id, 0) : nullptr;
  return found != nullptr ? found : menu;
}

HMENU CMenu::GetTrackingMenu(HWND owner) {
  return owner != nullptr ? static_cast<HMENU>(::GetPropW(owner, kTrackingMenuProp)) : nullptr;
}

BOOL CMenu::Attach(HMENU menu) {
  if (m_hMenu != nullptr || menu == nullptr) return FALSE;
  m_hMenu = menu;
  const MenuTag tag = TagOf(menu);
  if (tag.data == 0 && tag.check == 0) SetTag(menu, reinterpret_cast<ULONG_PTR>(this));
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU menu = m_hMenu;
  if (menu != nullptr && FromHandlePermanent(menu) == this) SetTag(menu, 0);
  m_hMenu = nullptr;
  return menu;
}

std::wstring CMenu::GetMenuString(UINT id, UINT flags) const {
  int length = ::GetMenuStringW(m_hMenu, id, nullptr, 0, flags);
  if (length <= 0) return std::wstring();
  std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1, L'\0');
  ::GetMenuStringW(m_hMenu, id, buffer.data(), length + 1, flags);
  return std::wstring(buffer.data());
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT*) {
  HWND hwnd = owner != nullptr ? owner->GetSafeHwnd() : nullptr;
  // Nested tracking (a menu shown from a command of another) restores the outer one.
  HANDLE outer = hwnd != nullptr ? ::GetPropW(hwnd, kTrackingMenuProp) : nullptr;
  if (hwnd != nullptr) ::SetPropW(hwnd, kTrackingMenuProp, m_hMenu);
  BOOL result = ::TrackPopupMenuEx(m_hMenu, flags, x, y, hwnd, nullptr);
  if (hwnd != nullptr && ::IsWindow(hwnd)) {
    if (outer != nullptr)
      ::SetPropW(hwnd, kTrackingMenuProp, outer);
    else
      ::RemovePropW(hwnd, kTrackingMenuProp);
  }
  return result;
}
