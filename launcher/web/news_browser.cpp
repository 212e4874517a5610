/*
 * Drives the news page's web browser control. Open builds the control, links its site's
 * window.external to this browser's gate and starts the navigation. The control's events then feed
 * the gate and decide when the window shows. The window is shown once, on the first top-page load
 * that follows no failure, and never after Retire. New-window requests must pass the gate's limit
 * and then the same address check as fnOpenurl.
 */
#include "web/news_browser.h"
#include "framework/ole_control_site.h"
#include "services/log/logger.h"
#include "web/custom_control_site.h"
#include "web/external_dispatch.h"
#include "settings/web_address.h"

CNewsBrowser::CNewsBrowser() = default;

CNewsBrowser::~CNewsBrowser() {
  events_.Unadvise();
  // Withdrawing clears the pointer only if it is still this gate, so a later browser's gate stays
  // in place.
  if (external_ != nullptr) external_->WithdrawNewsPage(&gate_);
}

bool CNewsBrowser::Open(CWnd* parent, const CRect& rect, const std::wstring& url, int id) {
  // The gate is set before Create so that it knows the origin before the control reports any
  // navigation.
  gate_ = CNewsPageGate(url);
  if (!Create(nullptr, WS_CHILD | WS_TABSTOP, rect, parent, static_cast<UINT>(id))) {
    LogLine("news page: the web browser control could not be created", kLogWarning);
    return false;
  }
  if (auto* site = dynamic_cast<CCustomControlSite*>(GetControlSite())) external_ = site->external();
  if (external_ != nullptr) external_->SetNewsPage(&gate_);
  // In-place activation may show the control's window: it waits hidden.
  ShowWindow(SW_HIDE);
  // Without the sink no load event arrives, so the control is never shown.
  if (!events_.Advise(GetControlSite()->GetControlObject()))
    LogLine("news page: the browser reports no page loads; the page stays hidden", kLogWarning);
  if (!IsWebAddress(url)) {
    LogLine("news page: the page setting is no http(s) address", kLogWarning);
    return true;
  }
  Navigate(url);
  return true;
}

void CNewsBrowser::Retire() {
  retired_ = true;
  if (GetSafeHwnd() != nullptr) ShowWindow(SW_HIDE);
}

bool CNewsBrowser::OnBeforeNavigate(const std::wstring& address, bool topPage) {
  if (CNewsPageGate::MayNavigate(address)) return true;
  LogLine(std::string("news page: navigation refused (not an http or https address") + (topPage ? "" : ", in a frame") +
              "): " + AddressForLog(address),
          kLogWarning);
  return false;
}

void CNewsBrowser::OnNavigated(const std::wstring& address, bool topPage) {
  const bool trusted = gate_.PageTrusted();
  gate_.Navigated(address, topPage);
  // This is logged only when trust is lost, not on every navigation of a page that is already
  // untrusted.
  if (trusted && !gate_.PageTrusted())
    LogLine("news page: " + std::string(topPage ? "the page" : "a frame") + " of another origin is shown (" +
                AddressForLog(address) + "); window.external no longer answers",
            kLogWarning);
}

void CNewsBrowser::OnNewWindow(const NewWindowRequest& request) {
  if (request.address.empty()) return;  // NewWindow2 names no address; NewWindow3 does
  std::string why;
  if (!gate_.MayOpenWindow(request.referrer, request.flags, ::GetTickCount64(), &why)) {
    // A script asking in a loop writes a bounded number of lines.
    if (++windowRefusals_ > kLoggedWindowRefusals) return;
    // Refusals 1 to 20 are logged, the twentieth with this note; from the twenty-first on nothing
    // is logged.
    if (windowRefusals_ == kLoggedWindowRefusals) why += "; further refusals are not logged";
    LogLine("news page: new window refused (" + why + "): " + AddressForLog(request.address) + " asked by " +
                AddressForLog(request.referrer),
            1);
    return;
  }
  if (external_ != nullptr) external_->OpenChecked(request.address, "news page: new window");
}

void CNewsBrowser::OnTopPageFailed() {
  // The browser goes on to show its own error page: that one stays hidden.
  if (!pageLoaded_) failed_ = true;
  LogLine("news page: the page could not be loaded", kLogWarning);
}

void CNewsBrowser::OnTopPageLoaded() {
  if (failed_ || pageLoaded_) return;
  pageLoaded_ = true;
  // Shown without taking the focus from the sign-in boxes.
  if (!retired_ && GetSafeHwnd() != nullptr) ShowWindow(SW_SHOWNA);
}
