// CSkinMenu: a pop-up menu whose items draw themselves from images: a bar
// strip at the left of every item, a background, a hover image, separators,
// check marks and sub-menu arrows. The owner window routes the menu's
// WM_MEASUREITEM and WM_DRAWITEM here (the framework's CWnd does).
#pragma once
#include <memory>
#include <vector>
#include "framework/menu.h"
#include "skin/skin_control.h"
#include "skin/skin_menu_item.h"
#include "skin/veneer_export.h"

class VENEER_API CSkinMenu : public CMenu, public ISkinControl {
 public:
  CSkinMenu();
  ~CSkinMenu() override;
  CSkinMenu(const CSkinMenu&) = delete;
  CSkinMenu& operator=(const CSkinMenu&) = delete;

  // Creates the menu; while any skinned menu exists the thread's menu
  // windows are skinned (the hook goes with the last one).
  bool CreatePopupMenu();
  // Destroys the menu, returns its items to the pools and every image it
  // holds to the render manager.
  BOOL DestroyMenu();

  // Text items only (MF_SEPARATOR is refused); the item is owner-drawn.
  // AppendMenuW keeps no value for the item, InsertMenuW keeps `id` (a
  // pop-up's handle with MF_POPUP) and such items show the arrow image.
  bool AppendMenuW(UINT id, const wchar_t* text, const wchar_t* icon = nullptr, const wchar_t* selectedIcon = nullptr,
                   UINT flags = MF_STRING);
  bool InsertMenuW(UINT position, const wchar_t* text, UINT id, const wchar_t* icon = nullptr,
                   const wchar_t* selectedIcon = nullptr, UINT flags = MF_BYPOSITION | MF_STRING);
  bool AppendSeparator();
  bool InsertSeparator(UINT position);
  bool RemoveMenu(UINT position, UINT flags);
  // Items are not changed in place: remove and insert instead. Always false.
  bool ModifyMenuW(UINT position, UINT flags, UINT_PTR id, const wchar_t* text);

  using CMenu::TrackPopupMenu;
  // At the cursor, or at (x, y) in screen coordinates; commands go to owner.
  bool TrackPopupMenu(CWnd* owner);
  bool TrackPopupMenu(int x, int y, CWnd* owner);

  BOOL SetMenuBarImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetMenuBackImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetMenuHovenImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetSeparatorImage(const wchar_t* path, RECT* margins = nullptr);
  BOOL SetCheckImage(const wchar_t* path);
  BOOL SetArrowImage(const wchar_t* path);

  void DrawItem(LPDRAWITEMSTRUCT dis) override;
  void MeasureItem(LPMEASUREITEMSTRUCT mis) override;

  // Sizes of the drawing: the bar strip's width, a text item's and a
  // separator's height.
  static const int kBarWidth = 24;
  static const int kTextItemHeight = 24;
  static const int kSeparatorHeight = 3;

  // Items waiting in the pools (for diagnostics and the leak test).
  static size_t PooledItemCount();

 private:
  bool AddItem(CSkinMenuItem* item, UINT flags, UINT_PTR id, bool insert, UINT position);
  void ReturnItem(CSkinMenuItem* item);
  // The menu's height and where the item starts within it.
  int FullHeight() const;
  int OffsetOf(const CSkinMenuItem* item) const;
  void DrawTextItem(CDC* dc, const CSkinMenuString& item, const CRect& rect, UINT state);
  void DrawSeparator(CDC* dc, const CRect& rect);
  void ReleaseImages();

  CImageEx* m_pBarImg = nullptr;
  CImageEx* m_pBackImg = nullptr;
  CImageEx* m_pHoverImg = nullptr;
  CImageEx* m_pSeparatorImg = nullptr;
  CImageEx* m_pCheckImg = nullptr;
  CImageEx* m_pArrowImg = nullptr;
  std::vector<CSkinMenuItem*> m_items;  // taken from the pools, given back by DestroyMenu
  bool m_bHookHeld = false;

  static std::vector<std::unique_ptr<CSkinMenuString>> m_MenuItemString;
  static std::vector<std::unique_ptr<CSkinMenuSeparator>> m_MenuItemSeparator;
  static HHOOK m_hMenuHook;
};
