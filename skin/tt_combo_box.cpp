/*
 * Extends the skinned combo box with a hover tip and with items that can be disabled. Every
 * instance shares one tip window and its state through a static SharedTip: the first constructor
 * creates the window and the last destructor deletes it. When tool tips are on, creation or
 * subclassing replaces the window procedures of the combo box's list and edit. ListHookProc and
 * EditHookProc then look up the owning instance, which measures the text and shows or hides the
 * shared tip, and they chain to the saved procedure. The hooks come off on destroy, on
 * destruction, or on the hooked window's WM_NCDESTROY.
 */
#include "skin/tt_combo_box.h"
#include <algorithm>
#include "skin/combo_tip_window.h"

namespace {

// What all CTTComboBox controls share: the tip window (with its font), the
// procedures the hooks replaced, the combo box each hooked window belongs to.
struct SharedTip {
  // Count of live CTTComboBox objects; when it drops to zero the tip window is deleted.
  int instances = 0;
  CComboTipWindow* window = nullptr;
  // The saved window procedure of each hooked list or edit window, which CallPrevious chains to
  // and RemoveHooks writes back.
  std::map<HWND, WNDPROC> previous;
  // The instance that hooked each window; the hook procedures find the owner here.
  std::map<HWND, CTTComboBox*> owners;
  // Index of the list item whose tip is showing, or -1; a mouse move over that same item leaves
  // the tip alone.
  int shownIndex = -1;
  // Whether hover tracking is armed for an edit, so each mouse move does not ask again; cleared
  // when the hover or leave message arrives.
  bool tracking = false;
  // Shared by every instance and passed to ShowAt each time a tip is shown.
  UINT delayMs = 9000;
};

SharedTip& Shared() {
  // A function-local static, so the state is built on first use, whether from a constructor or
  // from a static call.
  static SharedTip shared;
  return shared;
}

void TrackHoverAndLeave(HWND hwnd) {
  // With HOVER_DEFAULT the system hover time applies. Tracking ends after one WM_MOUSEHOVER or
  // WM_MOUSELEAVE, so callers must ask again.
  TRACKMOUSEEVENT track = {sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, hwnd, HOVER_DEFAULT};
  ::TrackMouseEvent(&track);
}

}  // namespace

BEGIN_MESSAGE_MAP(CTTComboBox, CSkinComboBox)
  ON_WM_CREATE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_PAINT()
  ON_CONTROL_REFLECT_EX(CBN_DROPDOWN, OnDropDown)
  ON_WM_MOUSEWHEEL()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_MOUSEHOVER()
  ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CTTComboBox::CTTComboBox() {
  SharedTip& shared = Shared();
  ++shared.instances;
  // Only the first instance creates the window; later instances share it.
  if (shared.window == nullptr) {
    shared.window = new CComboTipWindow;
    shared.window->CreateTip();
  }
}

CTTComboBox::~CTTComboBox() {
  // The hooks come off before the shared state may be cleared, so no hooked window keeps an owner
  // entry that points at this object.
  RemoveHooks();
  SharedTip& shared = Shared();
  if (--shared.instances == 0) {
    delete shared.window;
    shared.window = nullptr;
    // Reset so that a later first instance starts with no tip shown and no tracking armed.
    shared.shownIndex = -1;
    shared.tracking = false;
  }
}

void CTTComboBox::SetTooltipDelay(UINT ms) { Shared().delayMs = ms; }
UINT CTTComboBox::GetTooltipDelay() { return Shared().delayMs; }
HWND CTTComboBox::GetTipWindow() { return Shared().window != nullptr ? Shared().window->m_hWnd : nullptr; }

void CTTComboBox::SetTipText(int index, const wchar_t* text) {
  COMBOBOXINFO info = {};
  // Ignored until the control has a window with a list. A null text removes the entry, so the
  // item's own text is used again.
  if (m_hWnd == nullptr || !GetComboBoxInfo(&info) || info.hwndList == nullptr) return;
  if (text == nullptr)
    m_tipTexts.erase(index);
  else
    m_tipTexts[index] = text;
}

BOOL CTTComboBox::SetDisabledItem(int index, int disabled) {
  // Only existing indices are accepted; a state the item already has still answers TRUE and adds
  // no duplicate.
  if (index < 0 || index >= GetCount()) return FALSE;
  auto found = std::find(m_disabledItems.begin(), m_disabledItems.end(), index);
  if (disabled && found == m_disabledItems.end()) m_disabledItems.push_back(index);
  if (!disabled && found != m_disabledItems.end()) m_disabledItems.erase(found);
  return TRUE;
}

bool CTTComboBox::IsItemDisabled(int index) const {
  return std::find(m_disabledItems.begin(), m_disabledItems.end(), index) != m_disabledItems.end();
}

CEdit* CTTComboBox::GetEditBox() { return GetEditWnd(); }
CListBox* CTTComboBox::GetListBox() { return GetListBoxWnd(); }

// Owner-draw styles are taken off at creation, so the system draws the items.
void CTTComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CTTComboBox::MeasureItem(LPMEASUREITEMSTRUCT mis) { CSkinComboBox::MeasureItem(mis); }

BOOL CTTComboBox::PreCreateWindow(CREATESTRUCTW& cs) {
  cs.style &= ~static_cast<DWORD>(CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE);
  return CSkinComboBox::PreCreateWindow(cs);
}

// ------------------------------------------------------------------ hooks

void CTTComboBox::PreSubclassWindow() {
  CSkinComboBox::PreSubclassWindow();
  // A control bound after creation, such as one from a dialog template, never runs OnCreate, so
  // its hooks are installed here.
  if (m_bToolTip) InstallHooks();
}

int CTTComboBox::OnCreate(LPCREATESTRUCTW cs) {
  int result = CSkinComboBox::OnCreate(cs);
  if (result != -1 && m_bToolTip) InstallHooks();
  return result;
}

void CTTComboBox::InstallHooks() {
  m_cbi = COMBOBOXINFO{};
  // The info supplies the list and edit handles; without it nothing is hooked.
  if (!GetComboBoxInfo(&m_cbi)) return;
  SharedTip& shared = Shared();
  auto hook = [&](HWND hwnd, WNDPROC proc) {
    // Skips a missing part, the combo box itself (which the info may report as its item window),
    // and a window that is already hooked, so a second install never saves a hook procedure as the
    // previous one.
    if (hwnd == nullptr || hwnd == m_hWnd || shared.previous.count(hwnd) != 0) return;
    // SetWindowLongPtrW returns the replaced procedure, which is stored for chaining.
    shared.previous[hwnd] =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    shared.owners[hwnd] = this;
  };
  hook(m_cbi.hwndList, &ListHookProc);
  hook(m_cbi.hwndItem, &EditHookProc);
}

void CTTComboBox::RemoveHooks() {
  SharedTip& shared = Shared();
  // Entries of other instances are stepped over; this instance's entries are erased through the
  // iterator that erase returns.
  for (auto it = shared.owners.begin(); it != shared.owners.end();) {
    if (it->second != this) {
      ++it;
      continue;
    }
    HWND hwnd = it->first;
    auto previous = shared.previous.find(hwnd);
    if (previous != shared.previous.end()) {
      LONG_PTR current = ::GetWindowLongPtrW(hwnd, GWLP_WNDPROC);
      // The old procedure is written back only if the window still exists and still runs one of
      // these hooks.
      const bool ours =
          current == reinterpret_cast<LONG_PTR>(&ListHookProc) || current == reinterpret_cast<LONG_PTR>(&EditHookProc);
      if (ours && ::IsWindow(hwnd))
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous->second));
      shared.previous.erase(previous);
    }
    it = shared.owners.erase(it);
  }
}

LRESULT CTTComboBox::CallPrevious(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SharedTip& shared = Shared();
  auto previous = shared.previous.find(hwnd);
  // A window with no saved procedure falls back to DefWindowProcW.
  if (previous == shared.previous.end()) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  // Copied before the erase below, so the last message still reaches the saved procedure.
  WNDPROC proc = previous->second;
  if (message == WM_NCDESTROY) {
    // The window goes: its entries go with it.
    shared.previous.erase(previous);
    shared.owners.erase(hwnd);
  }
  return ::CallWindowProcW(proc, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CTTComboBox::ListHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SharedTip& shared = Shared();
  auto owner = shared.owners.find(hwnd);
  CTTComboBox* combo = owner != shared.owners.end() ? owner->second : nullptr;
  if (combo != nullptr) {
    switch (message) {
      // The list is about to be placed; AlignList may move it left when it is wider than the box.
      case WM_WINDOWPOSCHANGING:
        combo->AlignList(reinterpret_cast<WINDOWPOS*>(lParam));
        break;
      case WM_MOUSEMOVE:
        combo->ListMouseMove(hwnd, CPoint(lParam));
        break;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK: {
        BOOL outside = TRUE;
        // LB_ITEMFROMPOINT puts the item index in the low word and a non-zero high word when the
        // point lies outside the client area.
        DWORD hit = static_cast<DWORD>(::SendMessageW(hwnd, LB_ITEMFROMPOINT, 0, lParam));
        outside = HIWORD(hit);
        RECT client;
        ::GetClientRect(hwnd, &client);
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // A button message over a disabled item inside the list answers 0 and never reaches the
        // list, so the selection does not change and the list does not close.
        if (!outside && ::PtInRect(&client, point) && combo->IsItemDisabled(LOWORD(hit))) return 0;
        break;
      }
      case WM_CAPTURECHANGED:
        // Never passed to the list's saved procedure, so the list's own handling of a lost capture
        // does not run.
        return 0;
      case WM_SHOWWINDOW:
        // When the list is hidden, its tip is hidden too.
        if (!wParam) combo->HideTip();
        break;
      default:
        break;
    }
  }
  return CallPrevious(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK CTTComboBox::EditHookProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  SharedTip& shared = Shared();
  auto owner = shared.owners.find(hwnd);
  CTTComboBox* combo = owner != shared.owners.end() ? owner->second : nullptr;
  // The edit handles every message first; the tip logic runs afterwards and returns the same
  // result.
  LRESULT result = CallPrevious(hwnd, message, wParam, lParam);
  if (combo == nullptr) return result;
  switch (message) {
    case WM_MOUSEMOVE:
      // Tracking is requested once per hover cycle, and the flag is shared by every edit.
      if (!shared.tracking) {
        TrackHoverAndLeave(hwnd);
        shared.tracking = true;
      }
      break;
    case WM_MOUSEHOVER:
      shared.tracking = false;
      combo->EditMouseHover(hwnd);
      break;
    case WM_MOUSELEAVE:
      shared.tracking = false;
      combo->HideTip();
      break;
    default:
      break;
  }
  return result;
}

// --------------------------------------------------------------- the tip

std::wstring CTTComboBox::TipTextOf(int index) const {
  // A tip text set for the item wins; otherwise the item's own text is used, or an empty string
  // for a negative index.
  auto tip = m_tipTexts.find(index);
  if (tip != m_tipTexts.end()) return tip->second;
  std::wstring text;
  if (index >= 0) GetLBText(index, text);
  return text;
}

void CTTComboBox::HideTip() {
  SharedTip& shared = Shared();
  shared.shownIndex = -1;
  if (shared.window != nullptr) shared.window->Hide();
}

void CTTComboBox::AlignList(WINDOWPOS* pos) {
  // Acts only when the list is being shown and moved; any other position change is left alone.
  if ((pos->flags & SWP_SHOWWINDOW) == 0 || (pos->flags & SWP_NOMOVE) != 0) return;
  CRect combo;
  GetWindowRect(&combo);
  // Example: a 250-pixel list under a 150-pixel box gives an extra of 100; right alignment moves
  // it 100 left, middle alignment 50 left, and left alignment not at all.
  const int extra = pos->cx - combo.Width();
  if (extra <= 0) return;
  if (m_nAlignStyle == alignRight)
    pos->x -= extra;
  else if (m_nAlignStyle == alignMiddle)
    pos->x -= extra / 2;
}

void CTTComboBox::ListMouseMove(HWND list, CPoint point) {
  SharedTip& shared = Shared();
  // Does nothing while tips are off or no tip window exists.
  if (shared.window == nullptr || !m_bToolTip) return;
  RECT client;
  ::GetClientRect(list, &client);
  DWORD hit = static_cast<DWORD>(::SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)));
  const bool inside = ::PtInRect(&client, point) && HIWORD(hit) == 0;
  if (!inside) {
    HideTip();
    return;
  }
  const int index = LOWORD(hit);
  // Moving within the same item keeps the tip as it is.
  if (index == shared.shownIndex) return;
  RECT item = {};
  ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  const std::wstring text = TipTextOf(index);
  // Measured against the item's width and shown at the item's bottom-right corner in screen
  // coordinates; the list handle is passed to ShowAt.
  CSize size = shared.window->Measure(text, item.right - item.left);
  CPoint corner(item.right, item.bottom);
  ::ClientToScreen(list, &corner);
  shared.window->ShowAt(text, corner, size, shared.delayMs, list);
  shared.shownIndex = index;
}

void CTTComboBox::EditMouseHover(HWND edit) {
  SharedTip& shared = Shared();
  if (shared.window == nullptr) return;
  const int length = ::GetWindowTextLengthW(edit);
  // Sized for the length plus the terminator, then cut to the count that GetWindowTextW actually
  // copied.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  text.resize(static_cast<size_t>(::GetWindowTextW(edit, &text[0], length + 1)));
  RECT client;
  ::GetClientRect(edit, &client);
  // Measured with a limit of 0x7FFF, then compared with the client width less 4 pixels of slack.
  // For a 100-pixel client, a measured 103 gives 99, which fits, so the tip hides; a measured 110
  // gives 106, so the tip shows.
  CSize size = shared.window->Measure(text, 0x7FFF);
  if (text.empty() || size.cx - 4 <= client.right - client.left) {
    HideTip();
    return;
  }
  CPoint at(0, 0);
  ::ClientToScreen(edit, &at);
  // Shown two pixels up and to the left of the edit's client origin, over the clipped text.
  shared.window->ShowAt(text, CPoint(at.x - 2, at.y - 2), size, shared.delayMs);
}

// ----------------------------------------------------------- the combo box

void CTTComboBox::OnMouseMove(UINT flags, CPoint point) {
  CSkinComboBox::OnMouseMove(flags, point);
  // Every move asks again for hover and leave tracking on the box.
  if (m_bToolTip) TrackHoverAndLeave(m_hWnd);
}

void CTTComboBox::OnMouseHover(UINT, CPoint) {
  SharedTip& shared = Shared();
  if (!m_bToolTip || shared.window == nullptr) return;
  const int selection = GetCurSel();
  // With a selection the tip text of that item is used, otherwise the box's window text; an empty
  // text shows nothing.
  std::wstring text = selection >= 0 ? TipTextOf(selection) : GetWindowText();
  if (text.empty()) return;
  CRect client;
  GetClientRect(&client);
  // Measured against the client width less the arrow width and 2 pixels, then placed at the client
  // area's bottom-right corner.
  CSize size = shared.window->Measure(text, client.Width() - 2 - m_nArrowWidth);
  CPoint corner(client.right, client.bottom);
  ClientToScreen(&corner);
  shared.window->ShowAt(text, corner, size, shared.delayMs);
}

void CTTComboBox::OnMouseLeave() {
  HideTip();
  CSkinComboBox::OnMouseLeave();
}

void CTTComboBox::OnLButtonDown(UINT flags, CPoint point) {
  SharedTip& shared = Shared();
  // The tip is hidden before the base handling runs whenever the tip window reports that it holds
  // the capture.
  if (shared.window != nullptr && shared.window->HoldsCapture()) HideTip();
  CSkinComboBox::OnLButtonDown(flags, point);
}

BOOL CTTComboBox::OnMouseWheel(UINT, short delta, CPoint) {
  const int before = GetCurSel();
  // Default moves the selection first; the code below only corrects it when it lands on a disabled
  // item.
  BOOL result = static_cast<BOOL>(Default());
  int selection = GetCurSel();
  if (selection == before || !IsItemDisabled(selection)) return result;
  // Past a disabled item in the wheel's direction; back where it was when
  // nothing enabled lies that way.
  const int step = delta < 0 ? 1 : -1;
  const int count = GetCount();
  int next = selection;
  while (next >= 0 && next < count && IsItemDisabled(next)) next += step;
  SetCurSel(next >= 0 && next < count ? next : before);
  return result;
}

void CTTComboBox::OnDestroy() {
  // The tip is hidden and the hooks removed while the list and edit still exist, before the base
  // class tears the control down.
  HideTip();
  RemoveHooks();
  CSkinComboBox::OnDestroy();
}
