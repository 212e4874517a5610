// CHyperLink: an underlined text that opens a web page when clicked, with
// the hand cursor over it. What opens the address is the owner's choice
// (the launcher's rule lets only http(s) addresses reach the browser).
#pragma once
#include <functional>
#include <string>
#include "framework/gdi_objects.h"
#include "verify/skin_label.h"

class CHyperLink : public CSkinLabel {
 public:
  using Opener = std::function<void(const std::wstring& address)>;

  void SetLink(const std::wstring& text, const std::wstring& address, Opener open);
  const std::wstring& address() const { return address_; }

 protected:
  void PreSubclassWindow() override;
  HFONT TextFont() override;
  BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  void OnClicked();

  DECLARE_MESSAGE_MAP()

 private:
  std::wstring address_;
  Opener open_;
  CFont underlined_;
};
