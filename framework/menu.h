// CMenu: owns the menu it created or attached and destroys it with itself.
// An attached menu carries a pointer to its object in its menu data (and a
// check value of it in its help ID), so the owner window of an owner-drawn
// menu finds the object whichever module (program or DLL) made it.
#pragma once
#include <string>
#include <windows.h>

class CWnd;

class CMenu {
 public:
  CMenu() = default;
  virtual ~CMenu() { DestroyMenu(); }
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;

  // The object attached to `menu`, or null.
  static CMenu* FromHandlePermanent(HMENU menu);
  // The menu, of `menu` and its pop-ups, that holds the item `id` (the
  // command ID, or the handle of a pop-up); `menu` itself when none does.
  static HMENU FindMenuHolding(HMENU menu, UINT id);
  // The menu that TrackPopupMenu shows for `owner` right now, or null.
  static HMENU GetTrackingMenu(HWND owner);

  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  BOOL CreateMenu() { return Attach(::CreateMenu()); }
  BOOL CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
  BOOL LoadMenu(UINT id);
  BOOL DestroyMenu();
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr) {
    return ::AppendMenuW(m_hMenu, flags, id, text);
  }
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr) {
    return ::InsertMenuW(m_hMenu, position, flags, id, text);
  }
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, const wchar_t* text = nullptr) {
    return ::ModifyMenuW(m_hMenu, position, flags, id, text);
  }
  BOOL RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
  BOOL DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
  int GetMenuItemCount() const { return ::GetMenuItemCount(m_hMenu); }
  UINT GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
  UINT GetMenuState(UINT id, UINT flags) const { return ::GetMenuState(m_hMenu, id, flags); }
  std::wstring GetMenuString(UINT id, UINT flags) const;
  // The handle of the pop-up at `position` (not owned by this object).
  HMENU GetSubMenu(int position) const { return ::GetSubMenu(m_hMenu, position); }
  UINT CheckMenuItem(UINT id, UINT check) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, id, check)); }
  UINT EnableMenuItem(UINT id, UINT enable) { return static_cast<UINT>(::EnableMenuItem(m_hMenu, id, enable)); }
  // While the menu is shown, the owner window knows it (for measuring
  // owner-drawn items, whose message names no menu).
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* = nullptr);

  // Owner-drawn items: the owner window's WM_DRAWITEM and WM_MEASUREITEM
  // for a menu come here (CWnd::OnDrawItem, CWnd::OnMeasureItem).
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
};
