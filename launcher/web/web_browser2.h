// CWebBrowser2: the system's web browser control hosted in a window.
#pragma once
#include <string>
#include "framework/wnd.h"

class CWebBrowser2 : public CWnd {
 public:
  static const CLSID kClsid;  // {8856F961-340A-11D0-A96B-00C04FD705A2}

  // Creates the control in `parent` at `rect` with the child id `id`
  // (control containment must be enabled).
  BOOL Create(const wchar_t* windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Goes to `url` (only the address is given: no flags, target frame, post
  // data or headers). The browser reports its own navigation errors.
  HRESULT Navigate(const std::wstring& url);
};
