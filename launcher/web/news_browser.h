// The login window's news page: the browser created at its place, shown,
// sent to the page and given the focus.
#pragma once
#include <string>
#include "framework/geometry.h"

class CWnd;
class CWebBrowser2;

// The news page's place in the login window and its control id.
constexpr int kNewsBrowserId = 1001;
inline CRect NewsBrowserRect() { return CRect(247, 151, 247 + 383, 151 + 390); }

// Creates `browser` in `parent` at `rect` (visible), navigates it to `url`
// and focuses it. False when the control cannot be created (control
// containment not enabled, no browser on the system); a navigation error is
// left to the browser. A page address that is not http(s) is not navigated.
bool ShowNewsPage(CWebBrowser2& browser, CWnd* parent, const CRect& rect, const std::wstring& url,
                  int id = kNewsBrowserId);
