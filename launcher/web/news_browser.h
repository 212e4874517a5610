// CNewsBrowser: the login window's news page. The browser is created hidden
// at its place and shown only once its page has loaded: a browser shown
// before that is a blank white panel over the window's art (and stays one
// where the system has no HTML engine, or the page cannot be reached). Once
// retired (the progress view) it stays hidden; the page keeps running and its
// calls into window.external still arrive.
//
// What the pages may reach is the gate's (CNewsPageGate): the control goes
// only to http(s) addresses, a page asking for a new window gets none (a web
// address the player's click on the news page asks for opens in the player's
// browser, within a limit, through the same check as "fnOpenurl"), and
// window.external answers only pages of the news page's origin.
#pragma once
#include <string>
#include "framework/geometry.h"
#include "web/browser_events.h"
#include "web/news_page_gate.h"
#include "web/web_browser2.h"

// The news page's place in the login window and its control id.
constexpr int kNewsBrowserId = 1001;
inline CRect NewsBrowserRect() { return CRect(247, 151, 247 + 383, 151 + 390); }

class CImpIDispatch;

class CNewsBrowser : public CWebBrowser2, private IBrowserEventListener {
 public:
  CNewsBrowser();
  ~CNewsBrowser() override;

  // Creates the browser hidden in `parent` at `rect`, listens for its page
  // and navigates it to `url`. False when the control cannot be created
  // (control containment not enabled, no browser on the system); a page
  // address that is not http(s) is not navigated, and the browser stays
  // hidden. Navigation errors are the browser's: the page just never shows.
  bool Open(CWnd* parent, const CRect& rect, const std::wstring& url, int id = kNewsBrowserId);
  // Hides the browser for good.
  void Retire();

  bool pageLoaded() const { return pageLoaded_; }
  bool retired() const { return retired_; }
  const CNewsPageGate& gate() const { return gate_; }
  // The sink the control reports its events to (tests drive it as the
  // control would).
  IDispatch* EventSink() { return &events_; }

 private:
  bool OnBeforeNavigate(const std::wstring& address, bool topPage) override;
  void OnNavigated(const std::wstring& address, bool topPage) override;
  void OnTopPageLoaded() override;
  void OnTopPageFailed() override;
  void OnNewWindow(const NewWindowRequest& request) override;

  CBrowserEventSink events_{this};
  CNewsPageGate gate_;
  CImpIDispatch* external_ = nullptr;  // the site's window.external, which the gate vouches for
  static constexpr int kLoggedWindowRefusals = 20;
  int windowRefusals_ = 0;  // new windows refused so far
  bool pageLoaded_ = false;
  bool failed_ = false;
  bool retired_ = false;
};
