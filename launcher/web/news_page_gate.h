// CNewsPageGate: what the news browser lets its pages do. It follows the
// control's navigations (the top page and the frames inside it):
// - the control goes only to http(s) addresses: a file, a "javascript:"
//   address or any other scheme is refused before it is opened;
// - window.external answers only while the top page is of the news page's
//   origin (scheme, host and port of the configured address) and no frame of
//   another origin has been loaded into it. A script call does not say which
//   frame it comes from, so a page with a foreign frame is not trusted at all.
// It holds only what the browser reported; the news browser feeds it.
#pragma once
#include <string>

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

 private:
  bool IsNewsOrigin(const std::wstring& address) const;

  std::wstring origin_;  // empty when the setting is no web address: nothing is trusted
  bool topTrusted_ = false;
  bool foreignFrame_ = false;
};
