#include "web/news_page_gate.h"

#include "web/page_origin.h"
#include "settings/web_address.h"

CNewsPageGate::CNewsPageGate(const std::wstring& newsAddress) : m_origin(WebOrigin(newsAddress)) {}

bool CNewsPageGate::MayNavigate(const std::wstring& address) { return IsWebAddress(address); }

bool CNewsPageGate::IsNewsOrigin(const std::wstring& address) const {
    return !m_origin.empty() && WebOrigin(address) == m_origin;
}

void CNewsPageGate::Navigated(const std::wstring& address, bool topPage) {
    if (topPage) {
        // A new top page: its frames are yet to come.
        m_topTrusted = IsNewsOrigin(address);
        m_foreignFrame = false;
    } else if (!IsNewsOrigin(address)) {
        m_foreignFrame = true;
    }
}
