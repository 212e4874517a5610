/*
 * Implements the control members that need more than one message: reading selections and item text
 * into std::wstring, and answering owner-draw requests that the parent reflects back to the
 * control. Buttons take only WM_DRAWITEM; list and combo boxes share a helper that also takes
 * WM_MEASUREITEM, and anything a control does not take goes on to CWnd::OnChildNotify.
 */
#include "framework/controls_basic.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    *result = TRUE;
    // TRUE with *result set marks the message handled, so CWnd's default is skipped.
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
  // EM_SETSEL only selects; EM_SCROLLCARET then brings the caret into view unless the caller asked
  // for no scrolling.
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const {
  DWORD from = 0, to = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
  start = static_cast<int>(from);
  end = static_cast<int>(to);
}

void CListBox::GetText(int index, std::wstring& text) const {
  int length = static_cast<int>(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index)));
  // LB_GETTEXTLEN answers LB_ERR (-1) for an index out of range, which leaves an empty string.
  if (length < 0) {
    text.clear();
    return;
  }
  // One extra wide character for the terminator LB_GETTEXT writes, then resize drops it: for
  // "Alpha" the length is 5, the buffer 6, the result 5.
  text.assign(static_cast<size_t>(length) + 1, L'\0');
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
}

UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
  DWORD answer = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
  // HIWORD is nonzero when the point lies outside the client area; LOWORD names the nearest item
  // either way.
  outside = HIWORD(answer);
  return LOWORD(answer);
}

namespace {
// Owner-draw requests that list and combo boxes answer themselves.
template <typename Control>
BOOL AnswerOwnerDraw(Control* control, UINT message, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  } else if (message == WM_MEASUREITEM) {
    control->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  } else {
    // FALSE lets the || in the callers fall through to CWnd::OnChildNotify.
    return FALSE;
  }
  *result = TRUE;
  return TRUE;
}
}  // namespace

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return AnswerOwnerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}

void CComboBox::GetLBText(int index, std::wstring& text) const {
  int length = static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
  // CB_GETLBTEXTLEN answers CB_ERR for a bad index; the buffer sizing then follows
  // CListBox::GetText.
  if (length < 0) {
    text.clear();
    return;
  }
  text.assign(static_cast<size_t>(length) + 1, L'\0');
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(length));
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return AnswerOwnerDraw(this, message, lParam, result) || CWnd::OnChildNotify(message, wParam, lParam, result);
}
