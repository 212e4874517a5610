/*
 * A skinned label shown as a link: it draws with an underlined copy of its font, shows the hand
 * cursor, and on click passes its stored address to the owner's opener. SetLink supplies the text,
 * address and opener, and clicks do nothing until it is called.
 */
#include "verify/hyper_link.h"

BEGIN_MESSAGE_MAP(CHyperLink, CSkinLabel)
  ON_WM_SETCURSOR()
  ON_CONTROL_REFLECT(STN_CLICKED, OnClicked)
END_MESSAGE_MAP()

void CHyperLink::PreSubclassWindow() {
  CSkinLabel::PreSubclassWindow();
  // Without SS_NOTIFY a static control sends no STN_CLICKED, and OnClicked would never run.
  ModifyStyle(0, SS_NOTIFY);  // clicks reach the parent, which reflects them here
}

void CHyperLink::SetLink(const std::wstring& text, const std::wstring& address, Opener open) {
  address_ = address;
  open_ = std::move(open);
  SetLabel(text);
}

HFONT CHyperLink::TextFont() {
  // The underlined font is made once, on first draw, from the label's current font. If GetObjectW
  // fails, the plain font is used and the next call tries again.
  if (underlined_.GetSafeHandle() == nullptr) {
    LOGFONTW description = {};
    if (::GetObjectW(GetFont(), sizeof(description), &description) != 0) {
      description.lfUnderline = TRUE;
      underlined_.CreateFontIndirect(&description);
    }
  }
  return underlined_.GetSafeHandle() != nullptr ? static_cast<HFONT>(underlined_) : GetFont();
}

BOOL CHyperLink::OnSetCursor(CWnd*, UINT, UINT) {
  ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND)));
  return TRUE;
}

void CHyperLink::OnClicked() {
  // A click with no opener or an empty address is ignored.
  if (open_ && !address_.empty()) open_(address_);
}
