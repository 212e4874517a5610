// Thin wrappers of the standard controls. Owner-drawn controls receive their
// WM_DRAWITEM / WM_MEASUREITEM back from the parent in DrawItem/MeasureItem.
#pragma once
#include <string>
#include "framework/wnd.h"

class CStatic : public CWnd {
  // Pairs with the IMPLEMENT_DYNAMIC line in controls_basic.cpp.
  DECLARE_DYNAMIC(CStatic)
 public:
  using CWnd::Create;
  // A Create declared here would hide every CWnd::Create overload; the using line keeps them
  // callable. WS_CHILD is always added, so the control needs a parent window.
  BOOL Create(const wchar_t* text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF) {
    return CWnd::CreateEx(0, L"STATIC", text, style | WS_CHILD, rect, parent, id);
  }
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
  using CWnd::Create;
  BOOL Create(const wchar_t* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, L"BUTTON", caption, style | WS_CHILD, rect, parent, id);
  }
  // BM_GETCHECK answers BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE; SetCheck takes the same
  // values.
  int GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
  void SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
  UINT GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
  // Changes only the pushed highlight; no click notification is sent.
  void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(highlight)); }
  // Button styles sit in the low word of the window style, so window bits such as WS_CHILD are
  // masked off.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  // Called by OnChildNotify for WM_DRAWITEM; the empty default draws nothing, so an owner-drawn
  // button has to override it.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, L"EDIT", nullptr, style | WS_CHILD, rect, parent, id);
  }
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void GetSel(int& start, int& end) const;
  // TRUE makes the replacement undoable.
  void ReplaceSel(const wchar_t* text) { SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text)); }
  // A ch of 0 shows the typed characters again.
  void SetPasswordChar(wchar_t ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
  wchar_t GetPasswordChar() const { return static_cast<wchar_t>(SendMessage(EM_GETPASSWORDCHAR)); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
  // A limit of 0 sets the control's largest limit, not zero characters.
  void LimitText(int chars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(chars)); }
  void SetMargins(UINT left, UINT right) {
    // MAKELONG puts left in the low word and right in the high word, as EM_SETMARGINS reads them.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right));
  }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, L"LISTBOX", nullptr, style | WS_CHILD, rect, parent, id);
  }
  // Returns the new item's index, or LB_ERR / LB_ERRSPACE; in a sorted list the index need not be
  // the last one.
  int AddString(const wchar_t* text) {
    return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  // An index of -1 appends; unlike AddString the item is placed as given, not sorted.
  int InsertString(int index, const wchar_t* text) {
    return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
  int GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
  // Multiple-selection lists: one item (index -1: every item) in or out of the selection.
  int SetSel(int index, BOOL select = TRUE) {
    // LB_SETSEL takes the flag in wParam and the index in lParam, the reverse of the other list
    // messages, hence the swapped arguments.
    return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(select), index));
  }
  int GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, static_cast<WPARAM>(index))); }
  int GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
  void GetText(int index, std::wstring& text) const;
  int GetItemRect(int index, LPRECT rect) const {
    return static_cast<int>(SendMessage(LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
  }
  int SetItemHeight(int index, UINT height) {
    // The height goes in the low word; the index counts only for LBS_OWNERDRAWVARIABLE lists.
    return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(height, 0)));
  }
  int GetItemHeight(int index) const {
    return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
  }
  // The nearest item to a client point; `outside` says whether the point is past the items.
  UINT ItemFromPoint(CPoint point, BOOL& outside) const;
  // Called by OnChildNotify for WM_DRAWITEM; owner-drawn lists override it, the default draws
  // nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  // Called by OnChildNotify for WM_MEASUREITEM; the empty default leaves the measure structure as
  // the system filled it.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
 public:
  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::CreateEx(0, L"COMBOBOX", nullptr, style | WS_CHILD, rect, parent, id);
  }
  int AddString(const wchar_t* text) {
    // Returns the new item's index, or CB_ERR / CB_ERRSPACE; in a sorted combo box the index need
    // not be the last one.
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
  }
  int InsertString(int index, const wchar_t* text) {
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
  }
  int DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
  int GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
  int SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
  void GetLBText(int index, std::wstring& text) const;
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
  int GetDroppedWidth() const { return static_cast<int>(SendMessage(CB_GETDROPPEDWIDTH)); }
  int SetDroppedWidth(UINT width) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, width)); }
  int SetItemHeight(int index, UINT height) {
    // An index of -1 sets the height of the selection field instead of the list items.
    return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height));
  }
  int GetItemHeight(int index) const {
    return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, static_cast<WPARAM>(index)));
  }
  BOOL SetEditSel(int start, int end) {
    // A start of -1 removes the selection; an end of -1 selects to the end of the text.
    return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)));
  }
  BOOL GetComboBoxInfo(PCOMBOBOXINFO info) const {
    // ::GetComboBoxInfo fails unless cbSize is set, so it is filled in here for every caller.
    info->cbSize = sizeof(COMBOBOXINFO);
    return ::GetComboBoxInfo(m_hWnd, info);
  }
  // Each item carries one pointer-sized value, read back with GetItemData; the control does not
  // free what it points to.
  int SetItemData(int index, DWORD_PTR data) {
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
  }
  DWORD_PTR GetItemData(int index) const {
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
  }
  // Called by OnChildNotify for WM_DRAWITEM and WM_MEASUREITEM (with MeasureItem); owner-drawn
  // combo boxes override them.
  virtual void DrawItem(LPDRAWITEMSTRUCT) {}
  virtual void MeasureItem(LPMEASUREITEMSTRUCT) {}
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
