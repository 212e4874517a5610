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

ULONG_PTR MenuData(HMENU menu) {
    MENUINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIM_MENUDATA;
    return ::GetMenuInfo(menu, &info) ? info.dwMenuData : 0;
}

void SetMenuData(HMENU menu, ULONG_PTR data) {
    MENUINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIM_MENUDATA;
    info.dwMenuData = data;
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

// A menu's data holds the object and, beside it, a tag made from the object's
// address: menu data that some other code set is not taken for an object.
CMenu* CMenu::FromHandlePermanent(HMENU menu) {
    if (menu == nullptr || !::IsMenu(menu)) return nullptr;
    CMenu* object = reinterpret_cast<CMenu*>(MenuData(menu));
    if (object == nullptr) return nullptr;
    return object->m_hMenu == menu && object->m_tag == (reinterpret_cast<UINT_PTR>(object) ^ kTagSalt) ? object
                                                                                                         : nullptr;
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
    if (MenuData(menu) == 0) {
        m_tag = reinterpret_cast<UINT_PTR>(this) ^ kTagSalt;
        SetMenuData(menu, reinterpret_cast<ULONG_PTR>(this));
    }
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
    if (menu != nullptr && FromHandlePermanent(menu) == this) SetMenuData(menu, 0);
    m_hMenu = nullptr;
    m_tag = 0;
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
        if (outer != nullptr) ::SetPropW(hwnd, kTrackingMenuProp, outer);
        else ::RemovePropW(hwnd, kTrackingMenuProp);
    }
    return result;
}
