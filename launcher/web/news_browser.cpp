#include "web/news_browser.h"
#include "services/logger.h"
#include "web/web_browser2.h"
#include "window/web_address.h"

bool ShowNewsPage(CWebBrowser2& browser, CWnd* parent, const CRect& rect, const std::wstring& url, int id) {
    if (!browser.Create(nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, static_cast<UINT>(id))) {
        if (Logger* log = Logger::Instance()) log->Log("news page: the web browser control could not be created", 1);
        return false;
    }
    if (IsWebAddress(url)) {
        browser.Navigate(url);
    } else if (Logger* log = Logger::Instance()) {
        log->Log("news page: the page setting is no http(s) address", 1);
    }
    browser.SetFocus();
    return true;
}
