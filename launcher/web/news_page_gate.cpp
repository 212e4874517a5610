#include "web/news_page_gate.h"

#include "web/page_origin.h"
#include "settings/web_address.h"

CNewsPageGate::CNewsPageGate(const std::wstring& newsAddress) : origin_(WebOrigin(newsAddress)) {}

bool CNewsPageGate::MayNavigate(const std::wstring& address) { return IsWebAddress(address); }

bool CNewsPageGate::IsNewsOrigin(const std::wstring& address) const {
  return !origin_.empty() && WebOrigin(address) == origin_;
}

namespace {

// The address without its "#..." part.
std::wstring WithoutFragment(const std::wstring& address) { return address.substr(0, address.find(L'#')); }

// Whether going from `shown` to `address` is a jump within the page shown
// (the same document: only the "#..." part differs, and `address` has one).
// Going to the address without a "#" loads the page anew.
bool IsJumpWithinPage(const std::wstring& shown, const std::wstring& address) {
  return !shown.empty() && address.find(L'#') != std::wstring::npos &&
         WithoutFragment(shown) == WithoutFragment(address);
}

}  // namespace

void CNewsPageGate::Navigated(const std::wstring& address, bool topPage) {
  if (topPage) {
    // A jump within the page keeps its document, its frames and what they
    // were found to be (a foreign frame could otherwise jump the top page
    // to "#x" and so be trusted).
    if (!IsJumpWithinPage(topAddress_, address)) {
      // A new top page: its frames are yet to come.
      topTrusted_ = IsNewsOrigin(address);
      foreignFrame_ = false;
    }
    topAddress_ = address;
  } else if (!IsNewsOrigin(address)) {
    foreignFrame_ = true;
  }
}

bool CNewsPageGate::MayOpenWindow(const std::wstring& referrer, std::uint32_t flags, std::uint64_t nowMs,
                                  std::string* why) {
  const auto refuse = [why](const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
  };
  if ((flags & kNewWindowUserInitiated) == 0) return refuse("not started by the player");
  if (!topTrusted_ || !IsNewsOrigin(referrer)) return refuse("not asked by the news page");
  if (windowsHonoured_ == kNewWindowsPerBurst && nowMs - windowTimes_[0] < kNewWindowBurstMs)
    return refuse("too many new windows");
  if (windowsHonoured_ == kNewWindowsPerBurst) {
    for (int i = 1; i < kNewWindowsPerBurst; ++i) windowTimes_[i - 1] = windowTimes_[i];
    --windowsHonoured_;
  }
  windowTimes_[windowsHonoured_++] = nowMs;
  return true;
}
