/*
 * Swaps the current user's Wine browser setting for a test program and restores it on destruction.
 * The constructor saves any existing "Browsers" value and then writes the new one; the destructor
 * writes the saved value back, or deletes the value if there was none.
 */
#include "framework/tests/wine_browser_recorder.h"

namespace uitest {

namespace {
const wchar_t kWineBrowserKey[] = L"Software\\Wine\\WineBrowser";
}

RecorderAsBrowser::RecorderAsBrowser(const std::wstring& program) {
  m_key.Create(HKEY_CURRENT_USER, kWineBrowserKey, KEY_READ | KEY_WRITE);
  wchar_t old[1024] = {};
  // One wchar_t is held back, so the zero-filled buffer still ends in a terminator even when the
  // stored string fills the rest.
  DWORD size = sizeof(old) - sizeof(wchar_t);
  m_hadOld = ::RegQueryValueExW(m_key.get(), L"Browsers", nullptr, nullptr, reinterpret_cast<BYTE*>(old), &size) ==
             ERROR_SUCCESS;
  m_old = old;
  Set(program);
}

RecorderAsBrowser::~RecorderAsBrowser() {
  if (m_hadOld) {
    Set(m_old);
  } else {
    ::RegDeleteValueW(m_key.get(), L"Browsers");
  }
}

void RecorderAsBrowser::Set(const std::wstring& value) {
  ::RegSetValueExW(m_key.get(), L"Browsers", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

}  // namespace uitest
