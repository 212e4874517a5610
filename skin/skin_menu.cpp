/*
 * Builds pop-up menus whose owner-drawn items are CSkinMenuItem objects handed to the system as
 * item data, then measures and paints them from the menu's images. Items come from two static
 * pools shared by every CSkinMenu. The append, insert and separator calls take one, AddItem gives
 * it to the menu and records it in m_items, and RemoveMenu or DestroyMenu put it back. MeasureItem
 * and DrawItem read the item back from itemData; both skip null data, and DrawItem also skips
 * anything not in m_items. AddItem refuses items while there is no menu handle. The hook taken in
 * CreatePopupMenu is released in DestroyMenu.
 */
#include "skin/skin_menu.h"
#include <algorithm>
#include "framework/wnd.h"
#include "handles/win_handles.h"
#include "skin/image_slot.h"
#include "skin/memory_dc.h"
#include "skin/menu_window_hook.h"
#include "skin/render_manager.h"

// Each pool holds items that are in no menu and owns them through unique_ptr until TakeFromPool
// releases one.
std::vector<std::unique_ptr<CSkinMenuString>> CSkinMenu::m_MenuItemString;
std::vector<std::unique_ptr<CSkinMenuSeparator>> CSkinMenu::m_MenuItemSeparator;
// One hook handle for all skinned menus, passed by reference to the acquire and release calls.
HHOOK CSkinMenu::m_hMenuHook = nullptr;

namespace {

using skin::IsLoaded;
using skin::ReplaceImage;

const COLORREF kDefaultFrame = RGB(112, 123, 136);
const COLORREF kHoverFill = RGB(0xD5, 0xE9, 0xF2);
const COLORREF kWhite = RGB(255, 255, 255);
const int kTextLeft = 32;   // the text and the separator start here
const int kRightGap = 5;    // and end this far before the right edge
const int kTextExtra = 37;  // a text item's width beyond its text
const int kHoverInset = 2;

// Reuses the most recently returned item, or allocates one when the pool is empty; the caller then
// holds the raw pointer until ReturnItem puts it back. A reused string item arrives with empty
// text, no images and a zero ID, as ReturnItem left it.
template <class T>
T* TakeFromPool(std::vector<std::unique_ptr<T>>& pool) {
  if (pool.empty()) return new T;
  T* item = pool.back().release();
  pool.pop_back();
  return item;
}

// Reads an item's data (for items added here, the CSkinMenuItem pointer) by position or by
// command; 0 when the item can't be read.
ULONG_PTR ItemDataAt(HMENU menu, UINT position, bool byPosition) {
  MENUITEMINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_DATA;
  return ::GetMenuItemInfoW(menu, position, byPosition ? TRUE : FALSE, &info) ? info.dwItemData : 0;
}

}  // namespace

CSkinMenu::CSkinMenu() { m_colFrame = kDefaultFrame; }

CSkinMenu::~CSkinMenu() { DestroyMenu(); }

size_t CSkinMenu::PooledItemCount() { return m_MenuItemString.size() + m_MenuItemSeparator.size(); }

bool CSkinMenu::CreatePopupMenu() {
  if (!CMenu::CreatePopupMenu()) return false;
  // The flag keeps a second CreatePopupMenu on the same object from taking the hook twice;
  // DestroyMenu gives it back once.
  if (!m_bHookHeld) m_bHookHeld = skin::AcquireMenuWindowHook(m_hMenuHook);
  return true;
}

BOOL CSkinMenu::DestroyMenu() {
  // Every item goes back to its pool before the system menu is destroyed; ReturnItem strips text,
  // icons and ID from string items so the next user starts clean.
  for (CSkinMenuItem* item : m_items) ReturnItem(item);
  m_items.clear();
  if (m_bHookHeld) {
    skin::ReleaseMenuWindowHook(m_hMenuHook);
    m_bHookHeld = false;
  }
  ReleaseImages();
  return CMenu::DestroyMenu();
}

void CSkinMenu::ReleaseImages() {
  skin::ReleaseImages({&m_pBarImg, &m_pBackImg, &m_pHoverImg, &m_pSeparatorImg, &m_pCheckImg, &m_pArrowImg});
}

void CSkinMenu::ReturnItem(CSkinMenuItem* item) {
  if (item->m_nType == CSkinMenuItem::kSeparator) {
    m_MenuItemSeparator.emplace_back(static_cast<CSkinMenuSeparator*>(item));
    return;
  }
  CSkinMenuString* text = static_cast<CSkinMenuString*>(item);
  skin::ReleaseImages({&text->m_pIconImg, &text->m_pSelectIconImg});
  text->m_strText.clear();
  text->m_nID = 0;
  m_MenuItemString.emplace_back(text);
}

// ------------------------------------------------------------------- items

bool CSkinMenu::AddItem(CSkinMenuItem* item, UINT flags, UINT_PTR id, bool insert, UINT position) {
  // With MF_OWNERDRAW the system keeps this pointer as the item's data and returns it as itemData
  // in WM_MEASUREITEM and WM_DRAWITEM.
  const wchar_t* data = reinterpret_cast<const wchar_t*>(item);  // owner-drawn: the item's data
  const BOOL added = m_hMenu != nullptr && (insert ? ::InsertMenuW(m_hMenu, position, flags | MF_OWNERDRAW, id, data)
                                                   : ::AppendMenuW(m_hMenu, flags | MF_OWNERDRAW, id, data));
  // On failure, including when there is no menu handle, the item goes straight back to its pool,
  // so nothing is lost.
  if (!added) {
    ReturnItem(item);
    return false;
  }
  m_items.push_back(item);
  return true;
}

bool CSkinMenu::AppendMenuW(UINT id, const wchar_t* text, const wchar_t* icon, const wchar_t* selectedIcon,
                            UINT flags) {
  // Separators need a separator item, which only AppendSeparator and InsertSeparator take.
  if (flags & MF_SEPARATOR) return false;
  // m_nID stays at the 0 that the pool or a new item has, so appended items never get the arrow.
  CSkinMenuString* item = TakeFromPool(m_MenuItemString);
  item->m_strText = text != nullptr ? text : L"";
  ReplaceImage(item->m_pIconImg, icon);
  ReplaceImage(item->m_pSelectIconImg, selectedIcon);
  return AddItem(item, flags, id, false, 0);
}

bool CSkinMenu::InsertMenuW(UINT position, const wchar_t* text, UINT id, const wchar_t* icon,
                            const wchar_t* selectedIcon, UINT flags) {
  if (flags & MF_SEPARATOR) return false;
  CSkinMenuString* item = TakeFromPool(m_MenuItemString);
  item->m_strText = text != nullptr ? text : L"";
  item->m_nID = id;
  ReplaceImage(item->m_pIconImg, icon);
  ReplaceImage(item->m_pSelectIconImg, selectedIcon);
  return AddItem(item, flags, id, true, position);
}

bool CSkinMenu::AppendSeparator() { return AddItem(TakeFromPool(m_MenuItemSeparator), MF_SEPARATOR, 0, false, 0); }

bool CSkinMenu::InsertSeparator(UINT position) {
  return AddItem(TakeFromPool(m_MenuItemSeparator), MF_BYPOSITION | MF_SEPARATOR, 0, true, position);
}

bool CSkinMenu::RemoveMenu(UINT position, UINT flags) {
  if (m_hMenu == nullptr) return false;
  // The data has to be read first; once the item is removed the position no longer refers to it.
  const ULONG_PTR data = ItemDataAt(m_hMenu, position, (flags & MF_BYPOSITION) != 0);
  if (!::RemoveMenu(m_hMenu, position, flags)) return false;
  // Data that isn't one of this menu's items leaves the pools untouched; the system item is still
  // removed.
  auto found = std::find(m_items.begin(), m_items.end(), reinterpret_cast<CSkinMenuItem*>(data));
  if (found != m_items.end()) {
    ReturnItem(*found);
    m_items.erase(found);
  }
  return true;
}

bool CSkinMenu::ModifyMenuW(UINT, UINT, UINT_PTR, const wchar_t*) { return false; }

bool CSkinMenu::TrackPopupMenu(CWnd* owner) {
  POINT cursor = {};
  ::GetCursorPos(&cursor);
  return TrackPopupMenu(cursor.x, cursor.y, owner);
}

bool CSkinMenu::TrackPopupMenu(int x, int y, CWnd* owner) {
  // TPM_RIGHTBUTTON lets either mouse button choose an item.
  return CMenu::TrackPopupMenu(TPM_RIGHTBUTTON, x, y, owner) != FALSE;
}

// ------------------------------------------------------------------ images

BOOL CSkinMenu::SetMenuBarImage(const wchar_t* path, RECT* margins) {
  return ReplaceImage(m_pBarImg, path, margins) ? TRUE : FALSE;
}
BOOL CSkinMenu::SetMenuBackImage(const wchar_t* path, RECT* margins) {
  return ReplaceImage(m_pBackImg, path, margins) ? TRUE : FALSE;
}
BOOL CSkinMenu::SetMenuHovenImage(const wchar_t* path, RECT* margins) {
  return ReplaceImage(m_pHoverImg, path, margins) ? TRUE : FALSE;
}
BOOL CSkinMenu::SetSeparatorImage(const wchar_t* path, RECT* margins) {
  return ReplaceImage(m_pSeparatorImg, path, margins) ? TRUE : FALSE;
}
BOOL CSkinMenu::SetCheckImage(const wchar_t* path) { return ReplaceImage(m_pCheckImg, path) ? TRUE : FALSE; }
BOOL CSkinMenu::SetArrowImage(const wchar_t* path) { return ReplaceImage(m_pArrowImg, path) ? TRUE : FALSE; }

// ------------------------------------------------------ measure and draw

void CSkinMenu::MeasureItem(LPMEASUREITEMSTRUCT mis) {
  const CSkinMenuItem* item = reinterpret_cast<const CSkinMenuItem*>(mis->itemData);
  if (item == nullptr) return;
  if (item->m_nType == CSkinMenuItem::kSeparator) {
    mis->itemHeight = kSeparatorHeight;
    return;
  }
  const std::wstring& text = static_cast<const CSkinMenuString*>(item)->m_strText;
  WindowDc screen(nullptr);
  // Text is measured on a screen DC with the menu's font; 60 pixels of text gives an item 97
  // pixels wide.
  const SIZE extent = CRenderManager::GetInstance()->GetTextSize(screen.get(), text.c_str(), m_hFont, 0);
  mis->itemWidth = static_cast<UINT>(extent.cx + kTextExtra);
  mis->itemHeight = kTextItemHeight;
}

namespace {
int HeightOf(const CSkinMenuItem* item) {
  return item->m_nType == CSkinMenuItem::kSeparator ? CSkinMenu::kSeparatorHeight : CSkinMenu::kTextItemHeight;
}
}  // namespace

int CSkinMenu::FullHeight() const {
  int height = 0;
  for (const CSkinMenuItem* item : m_items) height += HeightOf(item);
  return height;
}

// Sums the heights of this menu's items that come before `item` in the system menu's order;
// entries not in m_items add nothing. In a text, separator, text menu the last item starts at 24 +
// 3 = 27.
int CSkinMenu::OffsetOf(const CSkinMenuItem* item) const {
  int offset = 0;
  const int count = ::GetMenuItemCount(m_hMenu);
  for (int position = 0; position < count; ++position) {
    const CSkinMenuItem* at = reinterpret_cast<const CSkinMenuItem*>(ItemDataAt(m_hMenu, position, true));
    if (at == item) break;
    if (std::find(m_items.begin(), m_items.end(), at) != m_items.end()) offset += HeightOf(at);
  }
  return offset;
}

void CSkinMenu::DrawItem(LPDRAWITEMSTRUCT dis) {
  const CSkinMenuItem* item = reinterpret_cast<const CSkinMenuItem*>(dis->itemData);
  // Only items recorded in m_items are drawn, so foreign or stale item data is ignored.
  if (item == nullptr || std::find(m_items.begin(), m_items.end(), item) == m_items.end()) return;
  CDC target;
  // The CDC wraps the system's DC for this call only; Detach at the end leaves the handle to the
  // system.
  target.Attach(dis->hDC);
  const CRect rect(dis->rcItem);
  const bool arrow = item->m_nID != 0 && IsLoaded(m_pArrowImg);
  {
    // This memory DC lives only inside the block, so it is gone before the target's clip region
    // changes and the target is detached.
    CMemoryDC dc(&target, rect);
    CRect bar(rect.left, rect.top, rect.left + kBarWidth, rect.bottom);
    CRect rest(bar.right, rect.top, rect.right, rect.bottom);
    // Bar strip on the left kBarWidth pixels, back image over the rest, white where an image isn't
    // loaded; the item's content is then drawn over them.
    if (IsLoaded(m_pBarImg))
      m_pBarImg->Draw(&dc, bar);
    else
      dc.FillSolidRect(&bar, kWhite);
    if (IsLoaded(m_pBackImg))
      m_pBackImg->Draw(&dc, rest);
    else
      dc.FillSolidRect(&rest, kWhite);

    if (item->m_nType == CSkinMenuItem::kSeparator)
      DrawSeparator(&dc, rect);
    else
      DrawTextItem(&dc, *static_cast<const CSkinMenuString*>(item), rect, dis->itemState);

    if (arrow) {
      const int w = m_pArrowImg->GetWidth(), h = m_pArrowImg->GetHeight();
      m_pArrowImg->DrawImage(&dc, rect.right - kRightGap - w, rect.top + (rect.Height() - h) / 2);
    }
    if ((dis->itemState & ODS_CHECKED) && IsLoaded(m_pCheckImg))
      m_pCheckImg->DrawImage(&dc, rect.left + 1, rect.top + 1);

    // The menu's frame: only the part inside this item shows.
    const int top = rect.top - OffsetOf(item);
    CRect frame(rect.left, top, rect.right, top + FullHeight());
    CBrush brush(m_colFrame);
    dc.FrameRect(&frame, &brush);
  }
  // The system would draw its own sub-menu arrow over ours.
  if (arrow) target.ExcludeClipRect(rect);
  target.Detach();
}

void CSkinMenu::DrawTextItem(CDC* dc, const CSkinMenuString& item, const CRect& rect, UINT state) {
  const bool disabled = (state & (ODS_GRAYED | ODS_DISABLED)) != 0;
  const bool selected = (state & ODS_SELECTED) != 0;
  // Disabled items never get the hover fill. A 200x24 item gets a 196x20 hover rectangle.
  if (selected && !disabled) {
    CRect hover(rect);
    hover.DeflateRect(kHoverInset, kHoverInset);
    if (IsLoaded(m_pHoverImg))
      m_pHoverImg->Draw(dc, hover);
    else
      dc->FillSolidRect(&hover, kHoverFill);
  }
  // A selected item uses its selected icon when one is loaded, otherwise the normal icon; either
  // is centred in the bar strip.
  CImageEx* icon = selected && IsLoaded(item.m_pSelectIconImg) ? item.m_pSelectIconImg : item.m_pIconImg;
  if (IsLoaded(icon)) {
    CRect bar(rect.left, rect.top, rect.left + kBarWidth, rect.bottom);
    RECT at;
    CalcCenterRect(bar, icon->GetWidth(), icon->GetHeight(), at);
    icon->DrawImage(dc, at.left, at.top);
  }
  CRect textRect(rect.left + kTextLeft, rect.top, rect.right - kRightGap, rect.bottom);
  SelectedObject font(dc->GetSafeHdc(), m_hFont);
  dc->SetBkMode(TRANSPARENT);
  // Disabled wins over selected, which wins over normal.
  dc->SetTextColor(disabled ? m_colDisableText : selected ? m_colSelectText : m_colNormalText);
  dc->DrawText(item.m_strText, &textRect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
}

// Without a separator image the separator is a line of the frame colour
// through its middle.
void CSkinMenu::DrawSeparator(CDC* dc, const CRect& rect) {
  // The separator spans the text column, from kTextLeft to kRightGap before the right edge.
  CRect line(rect.left + kTextLeft, rect.top, rect.right - kRightGap, rect.bottom);
  if (IsLoaded(m_pSeparatorImg)) {
    m_pSeparatorImg->Draw(dc, line);
  } else {
    const int middle = rect.top + rect.Height() / 2;
    dc->FillSolidRect(line.left, middle, line.Width(), 1, m_colFrame);
  }
  // Separators draw their own one-pixel left and right edges in the frame colour.
  dc->FillSolidRect(rect.left, rect.top, 1, rect.Height(), m_colFrame);
  dc->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), m_colFrame);
}
