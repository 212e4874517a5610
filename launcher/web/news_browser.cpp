#include "web/news_browser.h"
#include "framework/ole_control_site.h"
#include "services/logger.h"
#include "window/web_address.h"

namespace {
void LogLine(const char* text, int level) {
    if (Logger* log = Logger::Instance()) log->Log(text, level);
}
}  // namespace

CNewsBrowser::CNewsBrowser() : m_events([this](CBrowserEventSink::Event event) { OnEvent(event); }) {}

CNewsBrowser::~CNewsBrowser() { m_events.Unadvise(); }

bool CNewsBrowser::Open(CWnd* parent, const CRect& rect, const std::wstring& url, int id) {
    if (!Create(nullptr, WS_CHILD | WS_TABSTOP, rect, parent, static_cast<UINT>(id))) {
        LogLine("news page: the web browser control could not be created", 1);
        return false;
    }
    // In-place activation may show the control's window: it waits hidden.
    ShowWindow(SW_HIDE);
    if (!m_events.Advise(GetControlSite()->GetControlObject()))
        LogLine("news page: the browser reports no page loads; the page stays hidden", 1);
    if (!IsWebAddress(url)) {
        LogLine("news page: the page setting is no http(s) address", 1);
        return true;
    }
    Navigate(url);
    return true;
}

void CNewsBrowser::Retire() {
    m_retired = true;
    if (GetSafeHwnd() != nullptr) ShowWindow(SW_HIDE);
}

void CNewsBrowser::OnEvent(CBrowserEventSink::Event event) {
    if (event == CBrowserEventSink::Event::kTopPageFailed) {
        // The browser goes on to show its own error page: that one stays hidden.
        if (!m_loaded) m_failed = true;
        LogLine("news page: the page could not be loaded", 1);
        return;
    }
    if (m_failed || m_loaded) return;
    m_loaded = true;
    // Shown without taking the focus from the sign-in boxes.
    if (!m_retired && GetSafeHwnd() != nullptr) ShowWindow(SW_SHOWNA);
}
