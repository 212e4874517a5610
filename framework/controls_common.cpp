/*
 * Wraps the comctl32 controls as CWnd subclasses that reach their windows only through
 * SendMessage. Every Create goes through CreateCommon, which registers the control classes first
 * and forces WS_CHILD, so no setup call is needed beforehand. The other methods fill a zeroed
 * Win32 struct, send one message and translate the reply; text getters copy into a fixed
 * 1024-character buffer. Owner-draw messages that the parent reflects back arrive in OnChildNotify
 * and go to the virtual DrawItem and MeasureItem hooks.
 */
#include "framework/controls_common.h"
#include <vector>

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

void AfxInitCommonControls() {
  // Set only after a successful registration, so a failed call leaves it false and the next call
  // tries again.
  static bool done = false;
  if (done) return;
  INITCOMMONCONTROLSEX init = {sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES |
                                                                 ICC_PROGRESS_CLASS | ICC_BAR_CLASSES |
                                                                 ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
  done = ::InitCommonControlsEx(&init) != FALSE;
}

namespace {
// Registers the classes before the class name is looked up, and ORs in WS_CHILD so no caller style
// can yield a top-level control; no extended style or window text is passed.
BOOL CreateCommon(CWnd* wnd, const wchar_t* className, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  AfxInitCommonControls();
  return wnd->CreateEx(0, className, nullptr, style | WS_CHILD, rect, parent, id);
}
}  // namespace

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(this, WC_HEADERW, style, rect, parent, id);
}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A reflected WM_DRAWITEM goes to the DrawItem hook and is reported handled with a TRUE result;
  // anything else goes to the base handling.
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *result = TRUE;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

int CHeaderCtrl::HitTest(POINT point) const {
  HDHITTESTINFO info = {};
  info.pt = point;
  int column = static_cast<int>(SendMessage(HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  // The index is kept only when the flags place the point on a column or on its divider; every
  // other flag combination yields -1.
  return (info.flags & HHT_ONHEADER) || (info.flags & HHT_ONDIVIDER) ? column : -1;
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(this, WC_LISTVIEWW, style, rect, parent, id);
}

int CListCtrl::InsertColumn(int column, const wchar_t* heading, int format, int width) {
  LVCOLUMNW col = {};
  // A negative width leaves LVCF_WIDTH out of the mask, so the cx set below is ignored and the
  // control picks the width; the default -1 does this, while 0 asks for a zero-width column.
  col.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0u);
  col.fmt = format;
  col.cx = width;
  col.pszText = const_cast<wchar_t*>(heading);
  return static_cast<int>(SendMessage(LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&col)));
}

int CListCtrl::InsertItem(int index, const wchar_t* text) {
  LVITEMW item = {};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(text);
  return InsertItem(&item);
}

int CListCtrl::InsertItem(int index, const wchar_t* text, int image) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, index, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int index, const wchar_t* text, UINT state, UINT stateMask, int image,
                          LPARAM param) {
  LVITEMW item = {};
  item.mask = mask;
  item.iItem = index;
  item.pszText = const_cast<wchar_t*>(text);
  item.state = state;
  item.stateMask = stateMask;
  item.iImage = image;
  item.lParam = param;
  return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int item, int subItem, const wchar_t* text) {
  LVITEMW lv = {};
  // LVM_SETITEMTEXTW takes the row from wParam and reads only iSubItem and pszText, so no mask is
  // set; subItem 0 is the item's own label.
  lv.iSubItem = subItem;
  lv.pszText = const_cast<wchar_t*>(text);
  return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

std::wstring CListCtrl::GetItemText(int item, int subItem) const {
  // Text longer than 1023 characters comes back cut short, since one slot is kept for the
  // terminator.
  std::vector<wchar_t> buffer(1024, L'\0');
  LVITEMW lv = {};
  lv.iSubItem = subItem;
  lv.pszText = buffer.data();
  lv.cchTextMax = static_cast<int>(buffer.size());
  SendMessage(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
  // Built from lv.pszText rather than the buffer because the control may point pszText at its own
  // copy; a failed message leaves the zeroed buffer, giving an empty string.
  return std::wstring(lv.pszText);
}

BOOL CListCtrl::GetItemRect(int item, LPRECT rect, UINT code) const {
  // LVM_GETITEMRECT reads which part to measure (an LVIR_ code) from rect->left before writing the
  // result over the whole rectangle.
  rect->left = static_cast<LONG>(code);
  return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int item, int subItem, int area, RECT& rect) const {
  // LVM_GETSUBITEMRECT expects the subitem index in top and the LVIR_ area code in left; both are
  // replaced by the answer.
  rect.top = subItem;
  rect.left = area;
  return static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&rect)));
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
  LVITEMW lv = {};
  lv.state = state;
  lv.stateMask = mask;
  return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const {
  LVHITTESTINFO info = {};
  info.pt = point;
  int index = static_cast<int>(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (flags != nullptr) *flags = info.flags;
  return index;
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
  HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
  return static_cast<CHeaderCtrl*>(CWnd::FromHandle(header));
}

// Both owner-draw reflections share one TRUE result; every other message goes to the base.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  } else if (message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  } else {
    return CWnd::OnChildNotify(message, wParam, lParam, result);
  }
  *result = TRUE;
  return TRUE;
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(this, WC_TREEVIEWW, style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(const wchar_t* text, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT;
  insert.item.pszText = const_cast<wchar_t*>(text);
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

HTREEITEM CTreeCtrl::InsertItem(const wchar_t* text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTW insert = {};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<wchar_t*>(text);
  insert.item.iImage = image;
  insert.item.iSelectedImage = selectedImage;
  return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const {
  TVITEMW tv = {};
  tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  tv.hItem = item;
  if (!SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return FALSE;
  image = tv.iImage;
  selectedImage = tv.iSelectedImage;
  return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const {
  *reinterpret_cast<HTREEITEM*>(rect) = item;
  return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}

std::wstring CTreeCtrl::GetItemText(HTREEITEM item) const {
  // Same 1024-character limit as the list view getter; a failed TVM_GETITEMW leaves the buffer
  // empty, giving an empty string.
  std::vector<wchar_t> buffer(1024, L'\0');
  TVITEMW tv = {};
  tv.mask = TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buffer.data();
  tv.cchTextMax = static_cast<int>(buffer.size());
  SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
  return std::wstring(tv.pszText);
}

HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const {
  TVHITTESTINFO info = {};
  info.pt = point;
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  if (flags != nullptr) *flags = info.flags;
  return item;
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(this, PROGRESS_CLASSW, style, rect, parent, id);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const {
  PBRANGE range = {};
  // Both limits arrive in the PBRANGE struct, so the message's own return value, which wParam
  // selects, is ignored.
  SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
  lower = range.iLow;
  upper = range.iHigh;
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(this, TRACKBAR_CLASSW, style, rect, parent, id);
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateCommon(this, WC_TABCONTROLW, style, rect, parent, id);
}

int CTabCtrl::InsertItem(int index, const wchar_t* text) {
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<wchar_t*>(text);
  return static_cast<int>(SendMessage(TCM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CSize CTabCtrl::SetItemSize(CSize size) {
  // Width and height travel as the two 16-bit halves of lParam, and the old size comes back packed
  // the same way: setting 120 by 24 sends MAKELPARAM(120, 24), and an old answer of 0x00140064
  // unpacks to 100 by 20.
  LRESULT old = SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy));
  return CSize(LOWORD(old), HIWORD(old));
}
