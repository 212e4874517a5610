// CNewsPageGate: what the news browser lets its pages do. It follows the
// control's navigations (the top page and the frames inside it):
// - the control goes only to http(s) addresses: a file, a "javascript:"
//   address or any other scheme is refused before it is opened;
// - window.external answers only while the top page is of the news page's
//   origin (scheme, host and port of the configured address) and no frame of
//   another origin has been loaded into it. A script call does not say which
//   frame it comes from, so a page with a foreign frame is not trusted at all.
//   A jump within the page shown (its address with another "#..." part) is
//   no new page: its frames stay, and so does the mark of a foreign one.
// - a page's request for a new window (window.open, a link with a target) is
//   honoured only when the player started it (a click: the browser's
//   NWMF_USERINITED flag), from a page of the news page's origin while the
//   top page is one, and at most kNewWindowsPerBurst times within
//   kNewWindowBurstMs: a script cannot open the player's browser by itself,
//   from a foreign frame or in a loop.
// It holds only what the browser reported; the news browser feeds it.
#pragma once
#include <cstdint>
#include <string>

// The browser's flag for a new window the player's action asked for
// (NWMF_USERINITED of the NewWindow3 event).
constexpr std::uint32_t kNewWindowUserInitiated = 0x2;
constexpr int kNewWindowsPerBurst = 3;
constexpr std::uint64_t kNewWindowBurstMs = 10000;

class CNewsPageGate {
 public:
  explicit CNewsPageGate(const std::wstring& newsAddress = std::wstring());

  // BeforeNavigate2 of the top page or of a frame: whether the control may
  // go to `address`.
  static bool MayNavigate(const std::wstring& address);
  // NavigateComplete2: the top page or a frame now shows `address` (after
  // any redirects).
  void Navigated(const std::wstring& address, bool topPage);
  // Whether window.external answers the page now shown.
  bool PageTrusted() const { return topTrusted_ && !foreignFrame_; }
  const std::wstring& origin() const { return origin_; }

  // NewWindow3: whether the request of the page at `referrer` (with the
  // browser's `flags`) may go on to the player's browser at `nowMs` (a tick
  // count). A request honoured counts against the limit; on refusal `why`
  // says why (for the log).
  bool MayOpenWindow(const std::wstring& referrer, std::uint32_t flags, std::uint64_t nowMs, std::string* why);

 private:
  bool IsNewsOrigin(const std::wstring& address) const;

  std::wstring origin_;      // empty when the setting is no web address: nothing is trusted
  std::wstring topAddress_;  // the top page shown, for telling a jump within it
  bool topTrusted_ = false;
  bool foreignFrame_ = false;
  std::uint64_t windowTimes_[kNewWindowsPerBurst] = {};  // when the last requests were honoured, oldest first
  int windowsHonoured_ = 0;
};
