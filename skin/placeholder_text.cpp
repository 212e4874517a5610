/*
 * Keeps the hint state for one edit, whose handle each call passes in. Write brackets its own
 * SetWindowText with m_writing, so a text-change handler can tell the hint from a foreign text and
 * call OnForeignText only for the latter.
 */
#include "skin/placeholder_text.h"

void CPlaceholderText::Write(HWND edit, const wchar_t* text) {
  m_writing = true;
  ::SetWindowTextW(edit, text);
  m_writing = false;
}

void CPlaceholderText::Show(HWND edit, bool masks) {
  if (m_shown || edit == nullptr) return;
  m_shown = true;
  if (masks) {
    // The mask is read before it is cleared, so Hide can put it back; a saved mask of zero is
    // never restored.
    m_savedMask = static_cast<wchar_t>(::SendMessageW(edit, EM_GETPASSWORDCHAR, 0, 0));
    ::SendMessageW(edit, EM_SETPASSWORDCHAR, 0, 0);
  }
  Write(edit, m_text.c_str());
}

void CPlaceholderText::Hide(HWND edit, bool masks) {
  if (!m_shown || edit == nullptr) return;
  m_shown = false;
  if (masks && m_savedMask != 0) ::SendMessageW(edit, EM_SETPASSWORDCHAR, m_savedMask, 0);
  Write(edit, L"");
}

void CPlaceholderText::Refresh(HWND edit) {
  if (m_shown && edit != nullptr) Write(edit, m_text.c_str());
}

void CPlaceholderText::OnFocusLost(HWND edit, bool masks) {
  if (!m_text.empty() && ::GetWindowTextLengthW(edit) == 0) Show(edit, masks);
}

void CPlaceholderText::OnForeignText(HWND edit, bool masks) {
  if (!m_shown || m_writing) return;
  m_shown = false;
  if (masks && m_savedMask != 0) ::SendMessageW(edit, EM_SETPASSWORDCHAR, m_savedMask, 0);
}
