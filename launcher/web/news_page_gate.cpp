#include "web/news_page_gate.h"

#include "web/page_origin.h"
#include "settings/web_address.h"

CNewsPageGate::CNewsPageGate(const std::wstring& newsAddress) : origin_(WebOrigin(newsAddress)) {}

bool CNewsPageGate::MayNavigate(const std::wstring& address) { return IsWebAddress(address); }

bool CNewsPageGate::IsNewsOrigin(const std::wstring& address) const {
  return !origin_.empty() && WebOrigin(address) == origin_;
}

void CNewsPageGate::Navigated(const std::wstring& address, bool topPage) {
  if (topPage) {
    // A new top page: its frames are yet to come.
    topTrusted_ = IsNewsOrigin(address);
    foreignFrame_ = false;
  } else if (!IsNewsOrigin(address)) {
    foreignFrame_ = true;
  }
}
