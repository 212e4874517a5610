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

BOOL CMenu::Attach(HMENU menu) {
    if (m_hMenu != nullptr || menu == nullptr) return FALSE;
    m_hMenu = menu;
    return TRUE;
}

HMENU CMenu::Detach() {
    HMENU menu = m_hMenu;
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
    return ::TrackPopupMenuEx(m_hMenu, flags, x, y, owner != nullptr ? owner->GetSafeHwnd() : nullptr, nullptr);
}
