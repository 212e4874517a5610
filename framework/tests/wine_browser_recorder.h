#pragma once
// Wine's web browser launcher (winebrowser, which the shell runs for http and
// https addresses) pointed at a recorder program for a test's lifetime: the
// current user's HKCU\Software\Wine\WineBrowser "Browsers" value, put back as
// it was afterwards.
#include <windows.h>

#include <string>

#include "handles/win_handles.h"

namespace uitest {

class RecorderAsBrowser {
 public:
  explicit RecorderAsBrowser(const std::wstring& program);
  ~RecorderAsBrowser();
  RecorderAsBrowser(const RecorderAsBrowser&) = delete;
  RecorderAsBrowser& operator=(const RecorderAsBrowser&) = delete;

 private:
  void Set(const std::wstring& value);

  RegKey m_key;
  bool m_hadOld = false;
  std::wstring m_old;
};

}  // namespace uitest
