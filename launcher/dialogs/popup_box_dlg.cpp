/*
 * Base behaviour of the hosted boxes. PrepareBackdrop sizes the box over the frame and builds a
 * backdrop from the frame image's opaque pixels, DrawClientArea paints that backdrop, and
 * MakeSeeThrough turns the colour key on, so everywhere else the frame below shows. The SetUp
 * helpers place the close button, the title and the confirm button; the title's id, kept by
 * SetUpTitle, lets OnCtlColor draw it transparently.
 */
#include "dialogs/popup_box_dlg.h"
#include <algorithm>
#include "dialogs/layer_image.h"
#include "dialogs/popup_images.h"
#include "dialogs/ui_texts.h"
#include "dialogs/window_font.h"
#include "handles/win_handles.h"
#include "settings/language.h"

namespace {
const POINT kClosePosition = {491, 13};
const RECT kConfirmPlace = {196, CPopupBoxDlg::kConfirmTop, 196 + 147, CPopupBoxDlg::kConfirmTop + 54};
}  // namespace

BEGIN_MESSAGE_MAP(CPopupBoxDlg, CSkinDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

void CPopupBoxDlg::PrepareBackdrop() {
  // Placing comes first, because the backdrop is sized from the client area that the placing
  // gives.
  PlaceOverParent();
  MakeBackdrop();
}

void CPopupBoxDlg::PlaceOverParent() {
  CWnd* parent = m_pParentWnd;
  if (parent != nullptr && parent->IsWindow()) {
    CRect frame;
    parent->GetWindowRect(&frame);
    SetWindowPos(nullptr, frame.left, frame.top, frame.Width(), frame.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    CenterWindow();
  }
}

void CPopupBoxDlg::MakeBackdrop() {
  CRect client;
  GetClientRect(&client);
  void* bits = nullptr;
  if (!backdrop_.CreateDIB32(client.Width(), client.Height(), &bits) || bits == nullptr) return;
  DWORD* pixels = static_cast<DWORD*>(bits);
  // A COLORREF holds red in the low byte while a DIB pixel holds blue there, so the channels are
  // swapped into pixel order.
  const DWORD seeThrough = (GetRValue(kSeeThrough) << 16) | (GetGValue(kSeeThrough) << 8) | GetBValue(kSeeThrough);
  std::fill(pixels, pixels + static_cast<size_t>(client.Width()) * client.Height(), seeThrough);
  // The frame draws the image's soft edges with their alpha; the box takes
  // over only the opaque pixels.
  LayerImage image;
  if (!image.Load(popup_images::kBackground)) return;
  // Clipped to both sizes, so a larger image or a smaller client never runs past either buffer.
  const int w = std::min(image.width(), client.Width()), h = std::min(image.height(), client.Height());
  for (int y = 0; y < h; ++y) {
    const DWORD* source = reinterpret_cast<const DWORD*>(image.bits() + static_cast<size_t>(y) * image.Pitch());
    DWORD* target = pixels + static_cast<size_t>(y) * client.Width();
    // Only pixels with alpha 255 are taken, with the alpha byte cleared; the half-transparent edge
    // pixels keep the see-through colour.
    for (int x = 0; x < w; ++x)
      if ((source[x] >> 24) == 0xFF) target[x] = source[x] & 0x00FFFFFF;
  }
}

void CPopupBoxDlg::SetUpCloseButton(CButtonST& close) {
  LayerImage hover, normal, pressed;
  LoadPremultiplied(hover, popup_images::kCloseHover);
  LoadPremultiplied(normal, popup_images::kCloseNormal);
  LoadPremultiplied(pressed, popup_images::kClosePressed);
  // The button keeps its own copies, so these local images may go when this returns.
  close.SetImages(hover.Handle(), 0, normal.Handle(), 0, pressed.Handle(), 0);
  close.FitToImage();
  // Only moved to the corner; FitToImage has already given the size.
  close.SetWindowPos(nullptr, kClosePosition.x, kClosePosition.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPopupBoxDlg::SetUpTitle(CStatic& title, const std::wstring& text) {
  CRect client;
  GetClientRect(&client);
  titleId_ = title.GetDlgCtrlID();
  title.SetFont(LauncherWindowFont(), FALSE);
  // 60-pixel margins on each side: a 600-wide client gives a 480-wide title.
  title.MoveWindow(60, 8, client.Width() - 120, 46, FALSE);  // centred in the title band
  title.SetWindowText(text.c_str());
}

void CPopupBoxDlg::SetUpConfirmButton(CSkinButton& button, const std::wstring& text) {
  button.SetBackImage(popup_images::kConfirmNormal, popup_images::kConfirmHover, popup_images::kConfirmPressed,
                      popup_images::kConfirmFocus);
  button.MoveWindow(kConfirmPlace.left, kConfirmPlace.top, kConfirmPlace.right - kConfirmPlace.left,
                    kConfirmPlace.bottom - kConfirmPlace.top, FALSE);
  button.SetWindowText(text.c_str());
  HFONT font = LauncherWindowFont();
  LOGFONTW description = {};
  ::GetObjectW(font, sizeof(description), &description);
  // The window font's settings are kept; a negative height asks for that character height in
  // pixels.
  description.lfHeight = -(UiLanguage() == kLanguageRussian ? 15 : 25);
  // Created only on the first call, so later calls keep the first size; if creation fails, the
  // window font is used.
  if (buttonFont_.GetSafeHandle() == nullptr) buttonFont_.CreateFontIndirect(&description);
  button.SetFont(buttonFont_.GetSafeHandle() != nullptr ? static_cast<HFONT>(buttonFont_) : font, FALSE);
  button.SetTextColor(palette::kButtonText);
  button.SetParentBack(GetBackDC());
}

void CPopupBoxDlg::MakeSeeThrough() {
  // With LWA_COLORKEY and alpha 255, pixels of exactly the see-through colour let through what
  // lies below, and all other pixels stay opaque.
  ModifyStyleEx(0, WS_EX_LAYERED);
  ::SetLayeredWindowAttributes(m_hWnd, kSeeThrough, 255, LWA_COLORKEY | LWA_ALPHA);
}

void CPopupBoxDlg::DrawClientArea(CDC* dc, int cx, int cy) {
  // Without a backdrop the whole box is see-through and only the frame shows.
  if (backdrop_.GetSafeHandle() == nullptr) {
    dc->FillSolidRect(0, 0, cx, cy, kSeeThrough);
    return;
  }
  CDC source;
  if (!source.CreateCompatibleDC(dc)) return;
  SelectedObject selected(source, backdrop_);
  dc->FillSolidRect(0, 0, cx, cy, kSeeThrough);
  dc->BitBlt(0, 0, cx, cy, &source, 0, 0, SRCCOPY);
}

HBRUSH CPopupBoxDlg::OnCtlColor(CDC* dc, CWnd* control, UINT type) {
  // Only the title recorded by SetUpTitle is handled here; every other control goes to the skin
  // dialog.
  if (control != nullptr && titleId_ != 0 && control->GetDlgCtrlID() == titleId_) {
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(kTitleColour);
    // A null brush with transparent mode leaves the backdrop image visible behind the text.
    return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH));
  }
  return CSkinDialog::OnCtlColor(dc, control, type);
}
