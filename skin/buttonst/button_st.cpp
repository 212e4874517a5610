#include "skin/buttonst/button_st.h"
#include "framework/win_app.h"
#include "skin/buttonst/bitmap_tools.h"

namespace {
const UINT kTypeBits = 0x1F;
}

BEGIN_MESSAGE_MAP(CButtonST, CButton)
  ON_WM_SETCURSOR()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_KILLFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_ENABLE()
  ON_WM_CANCELMODE()
  ON_WM_GETDLGCODE()
  ON_WM_SYSCOLORCHANGE()
  ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
  ON_MESSAGE(BM_SETCHECK, OnSetCheck)
  ON_MESSAGE(BM_GETCHECK, OnGetCheck)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

CButtonST::CButtonST() = default;

CButtonST::~CButtonST() {
  FreeImages();
  if (m_hCursor != nullptr) ::DestroyCursor(m_hCursor);
}

void CButtonST::FreeImages() {
  for (ImageSlot& slot : m_images) {
    if (slot.bitmap != nullptr) ::DeleteObject(slot.bitmap);
    if (slot.mask != nullptr) ::DeleteObject(slot.mask);
    slot = ImageSlot();
  }
}

void CButtonST::PreSubclassWindow() {
  const UINT style = GetStyle();
  m_nTypeStyle = style & kTypeBits;
  m_bIsCheckBox = (style & 0x2) != 0;
  if (m_nTypeStyle == BS_DEFPUSHBUTTON) {
    m_bIsDefault = TRUE;
    m_nTypeStyle = BS_PUSHBUTTON;
  }
  ModifyStyle(kTypeBits, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

DWORD CButtonST::SetImages(HBITMAP hover, COLORREF hoverKey, HBITMAP normal, COLORREF normalKey, HBITMAP pressed,
                           COLORREF pressedKey) {
  FreeImages();
  const HBITMAP given[3] = {hover, normal, pressed};
  const COLORREF keys[3] = {hoverKey, normalKey, pressedKey};
  DWORD result = BTNST_OK;
  for (int i = 0; i < 3 && result == BTNST_OK; ++i) {
    HBITMAP source = given[i];
    COLORREF key = keys[i];
    const bool grey = i == 1 && source == GreyOfHover();
    const bool darker = i == 1 && source == DarkerOfHover();
    if (grey || darker) {
      source = hover;  // the caller's hover image, before its key pixels were blackened
      key = hoverKey;
    }
    if (source == nullptr) continue;
    ImageSlot& slot = m_images[i];
    slot.key = key;
    slot.bitmap = buttonst::CopyBitmap32(source, &slot.width, &slot.height);
    if (slot.bitmap == nullptr) {
      result = BTNST_INVALIDRESOURCE;
      break;
    }
    if (grey) buttonst::MakeGrey(slot.bitmap, key);
    if (darker) buttonst::MakeDarker(slot.bitmap, key);
    slot.mask = buttonst::MakeMask(slot.bitmap, slot.width, slot.height, key);
    if (slot.mask == nullptr) result = BTNST_FAILEDMASK;
  }
  if (result != BTNST_OK) FreeImages();
  Invalidate();
  return result;
}

void CButtonST::FitToImage() {
  if (m_images[0].bitmap == nullptr) return;
  m_ptImageOrg = CPoint(0, 0);
  SetWindowPos(nullptr, 0, 0, m_images[0].width, m_images[0].height,
               SWP_NOMOVE | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOZORDER);
}

DWORD CButtonST::SetCursorResource(UINT id, BOOL repaint) {
  if (m_hCursor != nullptr) {
    ::DestroyCursor(m_hCursor);
    m_hCursor = nullptr;
  }
  DWORD result = BTNST_OK;
  if (id != 0) {
    const wchar_t* name = MAKEINTRESOURCEW(id);
    HINSTANCE module = AfxFindResourceHandle(name, reinterpret_cast<LPCWSTR>(RT_GROUP_CURSOR));
    m_hCursor = static_cast<HCURSOR>(::LoadImageW(module, name, IMAGE_CURSOR, 0, 0, LR_DEFAULTCOLOR));
    if (m_hCursor == nullptr) result = BTNST_INVALIDRESOURCE;
  }
  if (repaint) Invalidate();
  return result;
}

void CButtonST::SetChecked(int check, BOOL repaint) {
  if (!m_bIsCheckBox) return;
  m_nCheck = check != 0 ? 1 : 0;
  if (repaint) Invalidate();
}

// ---------------------------------------------------------------- drawing

void CButtonST::DrawItem(LPDRAWITEMSTRUCT dis) {
  CDC dc;
  dc.Attach(dis->hDC);
  m_bIsPressed = (dis->itemState & ODS_SELECTED) != 0 || (m_bIsCheckBox && m_nCheck != 0);
  m_bIsFocused = (dis->itemState & ODS_FOCUS) != 0;
  m_bIsDisabled = (dis->itemState & ODS_DISABLED) != 0;

  int index = 0;
  if (m_bIsPressed)
    index = 2;
  else if (m_bMouseOnButton && !m_bIsCheckBox)
    index = 0;
  else
    index = m_images[1].bitmap != nullptr ? 1 : 0;

  if (m_bIsCheckBox) DrawImage(&dc, dis->rcItem, m_images[0]);
  DrawImage(&dc, dis->rcItem, m_images[index]);
  dc.Detach();
}

void CButtonST::DrawImage(CDC* dc, const RECT& item, const ImageSlot& slot) {
  if (slot.bitmap == nullptr) return;
  const int itemW = item.right - item.left, itemH = item.bottom - item.top;
  const bool hasCaption = GetWindowTextLength() > 0;
  const int x = hasCaption ? item.left + m_ptImageOrg.x : item.left + (itemW - slot.width) / 2;
  const int y = item.top + (itemH - slot.height) / 2;

  CDC image, mask;
  image.CreateCompatibleDC(dc);
  mask.CreateCompatibleDC(dc);
  HGDIOBJ oldImage = image.SelectObject(slot.bitmap);
  HGDIOBJ oldMask = mask.SelectObject(slot.mask);
  if (m_bIsDisabled && m_bShowDisabledBitmap) {
    // Composed through the mask on white, then drawn the system's disabled way.
    CBitmap composed;
    composed.CreateCompatibleBitmap(dc->GetSafeHdc(), slot.width, slot.height);
    CDC work;
    work.CreateCompatibleDC(dc);
    HGDIOBJ oldWork = work.SelectObject(&composed);
    work.FillSolidRect(0, 0, slot.width, slot.height, RGB(255, 255, 255));
    work.SetBkColor(RGB(255, 255, 255));
    work.SetTextColor(RGB(0, 0, 0));
    work.BitBlt(0, 0, slot.width, slot.height, &mask, 0, 0, SRCAND);
    work.BitBlt(0, 0, slot.width, slot.height, &image, 0, 0, SRCPAINT);
    work.SelectObject(oldWork);
    ::DrawStateW(dc->GetSafeHdc(), nullptr, nullptr, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(composed)), 0, x, y,
                 slot.width, slot.height, DST_BITMAP | DSS_DISABLED);
  } else {
    COLORREF oldBk = dc->SetBkColor(RGB(255, 255, 255));
    COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    dc->BitBlt(x, y, slot.width, slot.height, &mask, 0, 0, SRCAND);
    dc->BitBlt(x, y, slot.width, slot.height, &image, 0, 0, SRCPAINT);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
  }
  image.SelectObject(oldImage);
  mask.SelectObject(oldMask);
}

// ------------------------------------------------------------------ hover

void CButtonST::CancelHover() {
  if (!m_bMouseOnButton) return;
  m_bMouseOnButton = FALSE;
  Invalidate();
}

void CButtonST::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  if (!m_bIsFlat) return;
  if ((flags & MK_LBUTTON) && !m_bMouseOnButton) return;
  if (!m_bAlwaysTrack) {
    HWND active = ::GetActiveWindow();
    if (active == nullptr || (active != ::GetAncestor(m_hWnd, GA_ROOT))) return;
  }
  POINT screen = point;
  ClientToScreen(&screen);
  if (::WindowFromPoint(screen) == m_hWnd) {
    if (!m_bMouseOnButton) {
      m_bMouseOnButton = TRUE;
      Invalidate();
      TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
      ::TrackMouseEvent(&track);
    }
  } else {
    CancelHover();
  }
}

void CButtonST::OnMouseLeave() {
  CancelHover();
  CButton::OnMouseLeave();
}

void CButtonST::OnKillFocus(CWnd* next) {
  CButton::OnKillFocus(next);
  CancelHover();
}

void CButtonST::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CButton::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) CancelHover();
}

void CButtonST::OnEnable(BOOL enable) {
  CButton::OnEnable(enable);
  if (enable) return;
  // Only a button that had the focus hands it on (the system has already
  // taken it away when WM_ENABLE arrives): disabling another button must
  // not take the focus away from where the user is typing.
  HWND focus = ::GetFocus();
  if (focus == nullptr || focus == m_hWnd) {
    HWND parent = ::GetParent(m_hWnd);
    HWND next = ::GetNextDlgTabItem(parent, m_hWnd, FALSE);
    ::SetFocus(next != nullptr && next != m_hWnd ? next : parent);
  }
  CancelHover();
}

void CButtonST::OnCancelMode() {
  CButton::OnCancelMode();
  CancelHover();
}

// ---------------------------------------------------------- other messages

BOOL CButtonST::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message) {
  if (m_hCursor != nullptr) {
    ::SetCursor(m_hCursor);
    return TRUE;
  }
  return CButton::OnSetCursor(wnd, hitTest, message);
}

UINT CButtonST::OnGetDlgCode() {
  UINT code = CButton::OnGetDlgCode();
  code |= m_bIsDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
  return code;
}

void CButtonST::OnSysColorChange() {
  CButton::OnSysColorChange();
  Invalidate();
}

LRESULT CButtonST::OnSetStyle(WPARAM style, LPARAM redraw) {
  const UINT type = static_cast<UINT>(style) & kTypeBits;
  if (type == BS_DEFPUSHBUTTON)
    m_bIsDefault = TRUE;
  else if (type == BS_PUSHBUTTON)
    m_bIsDefault = FALSE;
  return DefWindowProc(BM_SETSTYLE, (style & ~static_cast<WPARAM>(kTypeBits)) | BS_OWNERDRAW, redraw);
}

LRESULT CButtonST::OnSetCheck(WPARAM check, LPARAM) {
  m_nCheck = (check == BST_CHECKED || check == BST_INDETERMINATE) ? 1 : 0;
  Invalidate();
  return 0;
}

LRESULT CButtonST::OnGetCheck(WPARAM, LPARAM) { return m_nCheck; }

BOOL CButtonST::OnClicked() {
  SetFocus();
  if (m_bIsCheckBox) {
    m_nCheck = m_nCheck != 0 ? 0 : 1;
    Invalidate();
  }
  return FALSE;  // the parent hears the click too
}

HBRUSH CButtonST::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)); }

BOOL CButtonST::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;  // a double click is a second press
  return CButton::PreTranslateMessage(msg);
}
