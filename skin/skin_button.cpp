/*
 * An owner-painted button. Mouse, focus and press handlers set hover, focus and press flags and
 * redraw. OnPaint then draws the look chosen by m_nBtnType into a memory DC over the parent's
 * background. Images come from the render manager's cache through the image slots and are released
 * both on destroy and in the destructor; each button type handles a missing state image in its own
 * way. On release, a menu button opens m_hMenu below itself.
 */
#include "skin/skin_button.h"
#include <string>
#include "skin/image_slot.h"
#include "skin/memory_dc.h"
#include "skin/render_manager.h"

namespace {
const UINT kContentFlags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
using skin::IsLoaded;
using skin::ReplaceImage;
}  // namespace

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN(){WM_LBUTTONDBLCLK, 0, 0, 0, AFX_THUNK(self->OnLButtonDown(static_cast<UINT>(wp), CPoint(lp)))},
      ON_WM_LBUTTONUP() ON_WM_SETFOCUS() ON_WM_KILLFOCUS() ON_WM_ERASEBKGND() ON_WM_DESTROY() ON_WM_PAINT()
END_MESSAGE_MAP()

CSkinButton::CSkinButton() = default;

CSkinButton::~CSkinButton() { ReleaseImages(); }

void CSkinButton::ReleaseImages() {
  // All ten slots are released, whether background, check, arrow or icon.
  skin::ReleaseImages({&m_pBackImgN, &m_pBackImgH, &m_pBackImgD, &m_pBackImgF, &m_pCheckImgN, &m_pCheckImgH,
                       &m_pCheckImgTickN, &m_pCheckImgTickH, &m_pArrowImg, &m_pIconImg});
}

BOOL CSkinButton::SetBackImage(const wchar_t* normal, const wchar_t* hover, const wchar_t* pressed,
                               const wchar_t* focus, RECT* margins) {
  bool ok = true;
  const wchar_t* paths[] = {normal, hover, pressed, focus};
  CImageEx** slots[] = {&m_pBackImgN, &m_pBackImgH, &m_pBackImgD, &m_pBackImgF};
  for (int i = 0; i < 4; ++i)
    if (!ReplaceImage(*slots[i], paths[i], margins) && paths[i] != nullptr) ok = false;
  return ok ? TRUE : FALSE;
}

BOOL CSkinButton::SetCheckImage(const wchar_t* unchecked, const wchar_t* uncheckedHover, const wchar_t* checked,
                                const wchar_t* checkedHover) {
  bool a = ReplaceImage(m_pCheckImgN, unchecked);
  bool b = ReplaceImage(m_pCheckImgH, uncheckedHover);
  bool c = ReplaceImage(m_pCheckImgTickN, checked);
  bool d = ReplaceImage(m_pCheckImgTickH, checkedHover);
  // All four are attempted even after a failure, and any false result, null path or not, makes the
  // call fail.
  return a && b && c && d ? TRUE : FALSE;
}

BOOL CSkinButton::SetIconImage(const wchar_t* path) { return ReplaceImage(m_pIconImg, path) ? TRUE : FALSE; }

BOOL CSkinButton::SetMenuImage(const wchar_t* path) { return ReplaceImage(m_pArrowImg, path) ? TRUE : FALSE; }

void CSkinButton::SetSize(int cx, int cy) {
  SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// RDW_ERASENOW handles the erase before returning; the paint itself waits for WM_PAINT.
void CSkinButton::Redraw() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME); }

LRESULT CSkinButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Check and state changes request a redraw before the default handling runs.
  if (message == BM_SETCHECK || message == BM_SETSTATE) Redraw();
  LRESULT result = CButton::DefWindowProc(message, wParam, lParam);
  // The system button paints itself at once on these; our images go back over it.
  if (message == WM_SETTEXT || message == WM_ENABLE || message == WM_UPDATEUISTATE) Redraw();
  return result;
}

// ------------------------------------------------------------------ states

void CSkinButton::OnMouseMove(UINT flags, CPoint point) {
  // On the first move after entering, leave-tracking is armed once, and hover shows until
  // WM_MOUSELEAVE clears both flags.
  if (!m_bMouseTracking) {
    TrackMouseLeave(m_hWnd);
    m_bMouseTracking = true;
    m_bHover = true;
    Redraw();
  }
  CButton::OnMouseMove(flags, point);
}

void CSkinButton::OnMouseLeave() {
  m_bMouseTracking = false;
  m_bHover = false;
  Redraw();
  CButton::OnMouseLeave();
}

void CSkinButton::OnLButtonDown(UINT flags, CPoint point) {
  m_bPress = true;
  Redraw();
  CButton::OnLButtonDown(flags, point);
}

void CSkinButton::OnLButtonUp(UINT flags, CPoint point) {
  // Only a release that follows a press on this button counts. The menu opens at the button's
  // bottom-left corner in screen coordinates, and its commands go to the parent.
  if (m_bPress) {
    m_bPress = false;
    Redraw();
    if (m_nBtnType == en_MenuButton && ::IsMenu(m_hMenu)) {
      CRect window;
      GetWindowRect(&window);
      ::TrackPopupMenuEx(m_hMenu, TPM_VERTICAL, window.left, window.bottom, ::GetParent(m_hWnd), nullptr);
    }
  }
  CButton::OnLButtonUp(flags, point);
}

void CSkinButton::OnSetFocus(CWnd* old) {
  // The base handler runs first; then the flag changes and the button redraws.
  CButton::OnSetFocus(old);
  m_bFocus = true;
  Redraw();
}

void CSkinButton::OnKillFocus(CWnd* next) {
  CButton::OnKillFocus(next);
  m_bFocus = false;
  Redraw();
}

// Erasing is skipped because OnPaint draws the parent's background itself.
BOOL CSkinButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinButton::OnDestroy() {
  ReleaseImages();
  // State and text format return to their defaults, so a window created again starts unhovered and
  // centred.
  m_bFocus = m_bPress = m_bHover = m_bMouseTracking = false;
  m_hMenu = nullptr;
  m_nTextFormat = DT_CENTER;
  CButton::OnDestroy();
}

// ---------------------------------------------------------------- painting

void CSkinButton::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  // An empty client rect would make CMemoryDC take the clip box instead.
  CMemoryDC dc(&paint, client);
  // The parent's background goes under everything, so transparent image parts show it.
  DrawParentWndBg(m_hWnd, dc.GetSafeHdc());
  switch (m_nBtnType) {
    case en_PushButton:
      DrawPushButton(&dc, client);
      break;
    case en_CheckButton:
    case en_RadioButton:
      DrawCheckButton(&dc, client);
      break;
    case en_IconButton:
      DrawIConButton(&dc, client);
      break;
    case en_MenuButton:
      DrawMenuButton(&dc, client);
      break;
    default:
      break;
  }
}

void CSkinButton::DrawContent(CDC* dc, const RECT& client, bool applyTextColour) {
  CRect area(client);
  // Pressed content shifts one pixel right and down.
  if (m_bPress) area.OffsetRect(1, 1);
  std::wstring text = GetWindowText();
  HGDIOBJ oldFont = dc->SelectObject(GetFont());
  dc->SetBkMode(TRANSPARENT);
  const bool icon = IsLoaded(m_pIconImg);
  if (icon && text.empty()) {
    RECT at;
    CalcCenterRect(area, m_pIconImg->GetWidth(), m_pIconImg->GetHeight(), at);
    m_pIconImg->DrawImage(dc, at.left, at.top);
  } else if (icon) {
    CRect measure(area);
    dc->DrawText(text, &measure, DT_CALCRECT | DT_SINGLELINE);
    const int textWidth = measure.Width();
    const int iconW = m_pIconImg->GetWidth(), iconH = m_pIconImg->GetHeight();
    // Icon and text are centred as one group. With area width 100, icon 16 and text 40, the icon
    // starts at (100 - 40 - 16 - 2) / 2 = 21 and the text at 21 + 16 + 3 = 40.
    const int iconX = area.left + (area.Width() - textWidth - iconW - 2) / 2;
    // The +1 rounds odd leftovers down by half a pixel more: a leftover of 5 puts the icon 3
    // pixels down.
    const int iconY = area.top + (area.Height() - iconH + 1) / 2;
    m_pIconImg->DrawImage(dc, iconX, iconY);
    CRect textRect(iconX + iconW + 3, area.top, iconX + iconW + 3 + textWidth, area.bottom);
    dc->DrawText(text, &textRect, m_nTextFormat | kContentFlags);
  } else {
#ifdef SKIN_LAUNCHER_BUILD
    // Only launcher builds set the text colour, and only when asked; otherwise the DC's current
    // colour stays.
    if (applyTextColour) dc->SetTextColor(m_colTextColor);
#else
    (void)applyTextColour;
#endif
    dc->DrawText(text, &area, m_nTextFormat | kContentFlags);
  }
  dc->SelectObject(oldFont);
}

void CSkinButton::DrawPushButton(CDC* dc, RECT& client) {
  // Precedence runs pressed, then hover, then focus, then normal.
  CImageEx* image = m_bPress ? m_pBackImgD : m_bHover ? m_pBackImgH : m_bFocus ? m_pBackImgF : m_pBackImgN;
  // A state without its own image shows the normal one, so a button with
  // only a normal image looks the same in every state.
  if (!IsLoaded(image)) image = m_pBackImgN;
  if (IsLoaded(image)) image->DrawImage(dc, client);
  DrawContent(dc, client, true);
}

void CSkinButton::DrawCheckButton(CDC* dc, RECT& client) {
  const bool checked = GetCheck() == BST_CHECKED;
  // The box size comes from the unchecked image for every state; without it, a 15-by-15 box is
  // assumed for centring and for the text offset.
  const int boxW = IsLoaded(m_pCheckImgN) ? m_pCheckImgN->GetWidth() : 15;
  const int boxH = IsLoaded(m_pCheckImgN) ? m_pCheckImgN->GetHeight() : 15;
  const int boxY = client.top + (client.bottom - client.top - boxH) / 2;
  CImageEx* image =
      m_bHover ? (checked ? m_pCheckImgTickH : m_pCheckImgH) : (checked ? m_pCheckImgTickN : m_pCheckImgN);
  if (IsLoaded(image)) image->DrawImage(dc, client.left, boxY);

  // Text starts 4 pixels after the box.
  CRect textRect(client.left + boxW + 4, client.top, client.right, client.bottom);
  HGDIOBJ oldFont = dc->SelectObject(GetFont());
  dc->SetBkMode(TRANSPARENT);
  dc->DrawText(GetWindowText(), &textRect, DT_LEFT | kContentFlags);
  dc->SelectObject(oldFont);
}

void CSkinButton::DrawIConButton(CDC* dc, RECT& client) {
  // Icon buttons have no normal background: only pressed and hover draw an image, and they draw it
  // through Draw.
  CImageEx* image = m_bPress ? m_pBackImgD : m_bHover ? m_pBackImgH : nullptr;
  if (IsLoaded(image)) image->Draw(dc, client);
  DrawContent(dc, client, false);
}

void CSkinButton::DrawMenuButton(CDC* dc, RECT& client) {
  CImageEx* image = m_bPress ? m_pBackImgD : m_bHover ? m_pBackImgH : nullptr;
  if (IsLoaded(image)) image->DrawImage(dc, client);
  CRect iconArea(client);
  if (IsLoaded(m_pArrowImg)) {
    const int arrowW = m_pArrowImg->GetWidth(), arrowH = m_pArrowImg->GetHeight();
    // The arrow sits 3 pixels from the right edge, vertically centred, and the icon is centred in
    // the space left of it.
    const int arrowX = client.right - 3 - arrowW;
    m_pArrowImg->DrawImage(dc, arrowX, client.top + (client.bottom - client.top - arrowH + 1) / 2);
    iconArea.right = arrowX;
  }
  if (IsLoaded(m_pIconImg)) {
    RECT at;
    CalcCenterRect(iconArea, m_pIconImg->GetWidth(), m_pIconImg->GetHeight(), at);
    // A pressed icon shifts by one pixel; the arrow does not.
    if (m_bPress) ::OffsetRect(&at, 1, 1);
    m_pIconImg->DrawImage(dc, at.left, at.top);
  }
}
