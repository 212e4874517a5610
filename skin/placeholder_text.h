// The grey hint an empty edit shows while it has no focus. Showing it puts
// the hint in as the edit's text; a password edit's mask character is taken
// off meanwhile, so the hint stays readable, and put back when it is hidden.
#pragma once
#include <string>
#include <windows.h>
#include "skin/veneer_export.h"

class VENEER_API CPlaceholderText {
 public:
  void SetText(const wchar_t* text) { m_text = text != nullptr ? text : L""; }
  const std::wstring& Text() const { return m_text; }
  bool IsShown() const { return m_shown; }
  // True while the hint itself is being written into the edit.
  bool IsWriting() const { return m_writing; }

  // Shows or hides the hint in `edit`; nothing when already in that state.
  // With `masks`, the password character is saved and restored.
  void Show(HWND edit, bool masks);
  void Hide(HWND edit, bool masks);
  // Writes the current hint again (after SetText while it is shown).
  void Refresh(HWND edit);
  // The edit has lost the focus: the hint comes back when the edit is
  // empty and there is a hint to show.
  void OnFocusLost(HWND edit, bool masks);
  // The program sets a text of its own while the hint shows: the edit is
  // a normal edit again (mask restored) before that text arrives.
  void OnForeignText(HWND edit, bool masks);

 private:
  void Write(HWND edit, const wchar_t* text);

  std::wstring m_text;
  bool m_shown = false;
  bool m_writing = false;
  wchar_t m_savedMask = 0;
};
