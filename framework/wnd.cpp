/*
 * Implements the CWnd window object: binding an object to a window handle, creating and
 * subclassing windows, routing messages through message maps, and reflecting child notifications
 * back to the controls that sent them. An object is bound by storing its pointer in a window
 * property, and handles with no bound object get temporary CWnd wrappers, kept in a per-thread map
 * and freed by DeleteTempMap. CreateEx installs a per-thread CBT hook, so the object attaches and
 * subclasses the window inside CreateWindowExW, before the window's first messages arrive.
 * Messages enter at AfxWndProc, pass through WindowProc and OnWndMsg to the message-map walk in
 * DispatchEntry, and fall back to the window's previous procedure.
 */
#include "framework/wnd.h"
#include <unordered_map>
#include "framework/menu.h"
#include "framework/ole_control_site.h"
#include "framework/win_app.h"

namespace {

// Name of the window property that holds a bound CWnd pointer; FromHandlePermanent reads it.
const wchar_t kBoundObjectProp[] = L"Tessaria.CWnd";
const wchar_t kDefaultClass[] = L"TessariaWnd";

thread_local CWnd* t_wndInit = nullptr;  // object waiting for the window being created
// Installed on the thread's first CreateEx and never removed.
thread_local HHOOK t_cbtHook = nullptr;
// Temporary wrappers by handle; they are owned here and deleted by DeleteTempMap.
thread_local std::unordered_map<HWND, CWnd*> t_tempMap;

// Command and notify entries also match on notification code and on an ID range.
bool IsCommandKey(UINT key) { return key == WM_COMMAND || key == WM_NOTIFY; }
// Reflected command and notify entries match on code only, since the control that receives them is
// already the one named by the message.
bool IsReflectedCommandKey(UINT key) {
  return key == WM_REFLECT_BASE + WM_COMMAND || key == WM_REFLECT_BASE + WM_NOTIFY;
}

// Registers the class once per instance: when GetClassInfoW finds an existing registration, the
// function returns early.
void EnsureDefaultClass(HINSTANCE instance) {
  WNDCLASSW wc = {};
  if (::GetClassInfoW(instance, kDefaultClass, &wc)) return;
  wc.style = CS_DBLCLKS;
  // DefWindowProcW is the class procedure; for windows made through CreateEx the hook swaps it for
  // AfxWndProc and keeps it as m_pfnSuper.
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hInstance = instance;
  wc.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // COLOR_WINDOW + 1 is the Win32 way of asking for a system-colour background brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kDefaultClass;
  ::RegisterClassW(&wc);
}

}  // namespace

const CRuntimeClass CWnd::classCWnd = {"CWnd", nullptr};
const CRuntimeClass* CWnd::GetRuntimeClass() const { return &classCWnd; }

// ---------------------------------------------------------------- handle map

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  return static_cast<CWnd*>(::GetPropW(hwnd, kBoundObjectProp));
}

CWnd* CWnd::FromHandle(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  // The permanently bound object wins; otherwise an existing temporary wrapper for the handle is
  // reused or a new one is made.
  if (CWnd* bound = FromHandlePermanent(hwnd)) return bound;
  auto found = t_tempMap.find(hwnd);
  if (found != t_tempMap.end()) return found->second;
  // Lives only until the next DeleteTempMap, so callers must not keep this pointer across a
  // message pump.
  CWnd* temp = new CWnd;
  temp->m_hWnd = hwnd;
  // m_temporary keeps the destructor from destroying a window this wrapper never owned.
  temp->m_temporary = true;
  t_tempMap[hwnd] = temp;
  return temp;
}

void CWnd::DeleteTempMap() {
  for (auto& entry : t_tempMap) {
    // Cleared first, so the destructor finds no window to destroy or detach.
    entry.second->m_hWnd = nullptr;
    delete entry.second;
  }
  t_tempMap.clear();
}

BOOL CWnd::Attach(HWND hwnd) {
  // Fails when this object already has a window or the window is already bound elsewhere, so each
  // window has at most one permanent CWnd.
  if (m_hWnd != nullptr || hwnd == nullptr || FromHandlePermanent(hwnd) != nullptr) return FALSE;
  ::SetPropW(hwnd, kBoundObjectProp, this);
  m_hWnd = hwnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  // The property is removed only if it still names this object, so detaching cannot unbind a
  // different object.
  if (hwnd != nullptr && FromHandlePermanent(hwnd) == this) ::RemovePropW(hwnd, kBoundObjectProp);
  m_hWnd = nullptr;
  return hwnd;
}

CWnd::~CWnd() {
  if (m_pCtrlSite != nullptr) DestroyControlSite();
  if (m_hWnd != nullptr && !m_temporary) {
    // The window outlived its object: destroy it so that no window keeps
    // pointing at freed memory.
    ::DestroyWindow(m_hWnd);
    // When the window ran AfxWndProc, WM_NCDESTROY has already cleared m_hWnd; otherwise Detach
    // makes sure no property is left pointing at this object.
    if (m_hWnd != nullptr) Detach();
  }
}

// ------------------------------------------------------- creation, subclass

LRESULT CALLBACK AfxCbtFilterHook(int code, WPARAM wParam, LPARAM lParam) {
  // t_wndInit is taken and cleared on the first HCBT_CREATEWND, so only the first window created
  // afterwards binds to the object, not windows created during its creation.
  if (code == HCBT_CREATEWND && t_wndInit != nullptr) {
    CWnd* wnd = t_wndInit;
    t_wndInit = nullptr;
    HWND hwnd = reinterpret_cast<HWND>(wParam);
    if (wnd->Attach(hwnd)) {
      wnd->PreSubclassWindow();
      WNDPROC old =
          reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
      // The old procedure is kept only when it is not AfxWndProc, so DefWindowProc never calls
      // AfxWndProc recursively.
      if (old != &AfxWndProc) wnd->m_pfnSuper = old;
    }
  }
  return ::CallNextHookEx(t_cbtHook, code, wParam, lParam);
}

void CWnd::HookWindowCreate() {
  // The hook stays for the thread's lifetime, like the thread itself.
  if (t_cbtHook == nullptr) t_cbtHook = ::SetWindowsHookExW(WH_CBT, &AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
  // Set just before CreateWindowExW, so the hook sees the object for this one creation only.
  t_wndInit = this;
}

// Answers true when the hook consumed the pending object; clearing it anyway keeps a failed
// creation from binding the next window this thread creates.
bool CWnd::UnhookWindowCreate() {
  bool consumed = t_wndInit == nullptr;
  t_wndInit = nullptr;
  return consumed;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  // Runs after binding but before the procedure swap, so it sees a bound object while the window
  // still runs its original procedure.
  PreSubclassWindow();
  WNDPROC old =
      reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
  if (old != &AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  HWND item = ::GetDlgItem(parent->GetSafeHwnd(), static_cast<int>(id));
  return item != nullptr && SubclassWindow(item);
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  // The original procedure is put back only while AfxWndProc is still installed; if the window was
  // subclassed again afterwards, replacing its procedure would cut that subclass out of the chain.
  if (m_pfnSuper != nullptr && reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc)
    ::SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTW& cs) {
  // A null class name selects the framework's default class, registered on first use for the
  // creating instance.
  if (cs.lpszClass == nullptr) {
    EnsureDefaultClass(cs.hInstance);
    cs.lpszClass = kDefaultClass;
  }
  return TRUE;
}

BOOL CWnd::Create(const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT id) {
  // WS_CHILD is always added, so id becomes the child window ID.
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, void* param) {
  // An object owns at most one window at a time.
  if (m_hWnd != nullptr) return FALSE;
  CREATESTRUCTW cs = {};
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = style;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.hwndParent = parent != nullptr ? parent->GetSafeHwnd() : nullptr;
  // hMenu carries the child ID only for child windows; for a top-level window the same value would
  // be taken as a menu handle.
  cs.hMenu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = param;
  if (!PreCreateWindow(cs)) return FALSE;
  HookWindowCreate();
  HWND hwnd = ::CreateWindowExW(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy,
                                cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  UnhookWindowCreate();
  // Success also needs the hook to have bound this object to the new window.
  return hwnd != nullptr && m_hWnd == hwnd;
}

BOOL CWnd::DestroyWindow() {
  // A hosted control is closed through its site, and the call answers TRUE even when the window is
  // already gone.
  if (m_pCtrlSite != nullptr) {
    DestroyControlSite();
    return TRUE;
  }
  if (m_hWnd == nullptr) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

// -------------------------------------------------------- message dispatch

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  // A window with no bound object gets default processing.
  if (wnd == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  // Saved and restored around the call because WindowProc can send messages back to the same
  // window; Default and the reflection helpers read m_currentMsg.
  MSG saved = wnd->m_currentMsg;
  wnd->m_currentMsg = MSG{hwnd, message, wParam, lParam, 0, {0, 0}};
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  // On WM_NCDESTROY the saved message is not restored, because PostNcDestroy may delete the
  // object.
  if (message != WM_NCDESTROY) {
    wnd->m_currentMsg = saved;
    return result;
  }
  // The window is gone: give the handle back and let the object clean up
  // (a modeless dialog may delete itself in PostNcDestroy).
  wnd->UnsubclassWindow();
  wnd->PostNcDestroy();
  return result;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A window that had a procedure before AfxWndProc gets unhandled messages passed to that
  // procedure; ::DefWindowProcW is used only when there is none.
  if (m_pfnSuper != nullptr) return ::CallWindowProcW(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

// Replays the message currently being handled, taken from m_currentMsg.
LRESULT CWnd::Default() { return DefWindowProc(m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam); }

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *result = 0;
    return TRUE;
  }
  if (message == WM_NOTIFY) return OnNotify(wParam, lParam, result);
  UINT key = message;
  // Every message from WM_CTLCOLORMSGBOX to WM_CTLCOLORSTATIC shares the single map key
  // AFX_WM_CTLCOLOR.
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) key = AFX_WM_CTLCOLOR;
  return DispatchEntry(key, 0, 0, wParam, lParam, result);
}

BOOL CWnd::DispatchEntry(UINT key, UINT code, UINT id, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Walks this class's map and then each base map in turn. The first entry whose handler answers
  // TRUE wins, so a derived class's entry shadows the base's, and a handler answering FALSE lets
  // the search go on.
  for (const AFX_MSGMAP* map = GetMessageMap(); map != nullptr;
       map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    // Each entry list ends with an entry whose pfn is null.
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
      if (e->nMessage != key) continue;
      // For example, an entry for IDs 100 to 105 with code BN_CLICKED matches a click from ID 103,
      // but not one from ID 106 or a different code from ID 103.
      if (IsCommandKey(key) && (e->nCode != code || id < e->nID || id > e->nLastID)) continue;
      if (IsReflectedCommandKey(key) && e->nCode != code) continue;
      LRESULT answer = 0;
      if (e->pfn(this, wParam, lParam, &answer)) {
        *result = answer;
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  UINT id = LOWORD(wParam);
  UINT code = HIWORD(wParam);
  HWND control = reinterpret_cast<HWND>(lParam);
  LRESULT ignored = 0;
  // The control that sent a notification gets it first, through reflection, and the parent's map
  // sees it only if the control does not consume it.
  if (control != nullptr) {
    if (ReflectLastMsg(control, WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
  } else {
    code = 0;  // menu and accelerator commands share the command entries
  }
  return DispatchEntry(WM_COMMAND, code, id, wParam, lParam, &ignored);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  if (ReflectLastMsg(header->hwndFrom, WM_NOTIFY, wParam, lParam, result)) return TRUE;
  return DispatchEntry(WM_NOTIFY, header->code, static_cast<UINT>(header->idFrom), wParam, lParam, result);
}

BOOL CWnd::ReflectLastMsg(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Only a child bound to a permanent CWnd can take a reflected message; temporary wrappers are
  // never asked.
  CWnd* control = FromHandlePermanent(child);
  return control != nullptr && control->OnChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // A reflected message uses WM_REFLECT_BASE plus the original message as its key, so the
  // control's ordinary entries for that message do not catch it.
  if (message == WM_COMMAND)
    return DispatchEntry(WM_REFLECT_BASE + WM_COMMAND, HIWORD(wParam), 0, wParam, lParam, result);
  if (message == WM_NOTIFY)
    return DispatchEntry(WM_REFLECT_BASE + WM_NOTIFY, reinterpret_cast<NMHDR*>(lParam)->code, 0, wParam, lParam,
                         result);
  if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
    return DispatchEntry(WM_REFLECT_BASE + AFX_WM_CTLCOLOR, 0, 0, wParam, CtlColorTypeOf(message), result);
  switch (message) {
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_COMPAREITEM:
    case WM_DELETEITEM:
    case WM_HSCROLL:
    case WM_VSCROLL:
      return DispatchEntry(WM_REFLECT_BASE + message, 0, 0, wParam, lParam, result);
    default:
      return FALSE;
  }
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* control, UINT) {
  LRESULT brush = 0;
  // m_currentMsg is the colour message being handled, so the child gets it unchanged to reflect,
  // and its brush comes back through `brush`; with no taker, Default supplies the brush.
  if (control != nullptr &&
      ReflectLastMsg(control->m_hWnd, m_currentMsg.message, m_currentMsg.wParam, m_currentMsg.lParam, &brush))
    return reinterpret_cast<HBRUSH>(brush);
  return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT dis) {
  LRESULT ignored = 0;
  // Menu items go to the owning CMenu, control items are reflected to the control, and anything
  // not taken falls to Default.
  if (dis->CtlType == ODT_MENU) {
    // hwndItem names the menu that holds the item.
    if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(dis->hwndItem))) {
      menu->DrawItem(dis);
      return;
    }
  } else if (ReflectLastMsg(dis->hwndItem, WM_DRAWITEM, m_currentMsg.wParam, m_currentMsg.lParam, &ignored)) {
    return;
  }
  Default();
}

// The message carries no window handle, so a control's item is found by ID with GetDlgItem.
void CWnd::OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis) {
  LRESULT ignored = 0;
  if (mis->CtlType == ODT_MENU) {
    // The message names no menu: the item is looked for in the pop-up
    // being tracked for this window, else in the window's menu bar.
    HMENU top = CMenu::GetTrackingMenu(m_hWnd);
    if (top == nullptr) top = ::GetMenu(m_hWnd);
    // The submenu holding the item measures it when a CMenu is bound to it; otherwise the top
    // menu's object does.
    CMenu* menu = CMenu::FromHandlePermanent(CMenu::FindMenuHolding(top, mis->itemID));
    if (menu == nullptr) menu = CMenu::FromHandlePermanent(top);
    if (menu != nullptr) {
      menu->MeasureItem(mis);
      return;
    }
  } else if (ReflectLastMsg(::GetDlgItem(m_hWnd, id), WM_MEASUREITEM, m_currentMsg.wParam, m_currentMsg.lParam,
                            &ignored)) {
    return;
  }
  Default();
}

BOOL CWnd::PreTranslateMessage(MSG* msg) {
  // A hosted control sees the keys meant for it first.
  return m_pCtrlSite != nullptr ? m_pCtrlSite->PreTranslateMessage(msg) : FALSE;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  typedef CWnd ThisClass;
  // Routes colour, draw and measure messages to the handlers that reflect them to child controls;
  // the entry with a null pfn ends the list.
  static const AFX_MSGMAP_ENTRY entries[] = {ON_WM_CTLCOLOR() ON_WM_DRAWITEM()
                                                 ON_WM_MEASUREITEM(){0, 0, 0, 0, nullptr}};
  // No base map, so the walk in DispatchEntry stops here.
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

// -------------------------------------------------------------- operations

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
  return ::SetWindowPos(m_hWnd, after != nullptr ? after->m_hWnd : nullptr, x, y, cx, cy, flags);
}

void CWnd::ClientToScreen(LPRECT r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(r), 2); }

void CWnd::ScreenToClient(LPRECT r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(r), 2); }

void CWnd::GetWindowText(std::wstring& text) const {
  int length = ::GetWindowTextLengthW(m_hWnd);
  text.assign(static_cast<size_t>(length) + 1, L'\0');
  int copied = ::GetWindowTextW(m_hWnd, &text[0], length + 1);
  // The buffer has room for the terminator; the resize keeps only what was actually copied, which
  // can be less than the length measured before.
  text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = GetStyle();
  // For example, style 0x10CF0000 with remove WS_MAXIMIZEBOX (0x00010000) and nothing added gives
  // 0x10CE0000.
  DWORD changed = (style & ~remove) | add;
  // When nothing would change, no style is written and FALSE is returned.
  if (changed == style) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_STYLE, static_cast<LONG>(changed));
  // Frame-affecting style changes take effect only after SetWindowPos, typically with
  // SWP_FRAMECHANGED passed in swpFlags.
  if (swpFlags != 0)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags) {
  DWORD style = GetExStyle();
  DWORD changed = (style & ~remove) | add;
  if (changed == style) return FALSE;
  ::SetWindowLongW(m_hWnd, GWL_EXSTYLE, static_cast<LONG>(changed));
  if (swpFlags != 0)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | swpFlags);
  return TRUE;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* ctl, BOOL previous) const {
  return FromHandle(::GetNextDlgTabItem(m_hWnd, ctl != nullptr ? ctl->m_hWnd : nullptr, previous));
}

void CWnd::CenterWindow(CWnd* alternate) {
  RECT area = {};
  HWND around = alternate != nullptr ? alternate->m_hWnd : ::GetParent(m_hWnd);
  if (around != nullptr)
    ::GetWindowRect(around, &area);
  else
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  RECT self = {};
  ::GetWindowRect(m_hWnd, &self);
  // For example, a 300-wide window in a 1000-wide area starting at 0 gets x = (1000 - 300) / 2 =
  // 350.
  int x = area.left + ((area.right - area.left) - (self.right - self.left)) / 2;
  int y = area.top + ((area.bottom - area.top) - (self.bottom - self.top)) / 2;
  // The position is worked out in screen coordinates, so a child window converts it to its
  // parent's client coordinates.
  if (GetStyle() & WS_CHILD) {
    POINT p = {x, y};
    ::ScreenToClient(::GetParent(m_hWnd), &p);
    x = p.x;
    y = p.y;
  }
  ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ------------------------------------------------------------ message loops

BOOL AfxPreTranslateMessage(MSG* msg) {
  HWND hwnd = msg->hwnd;
  // Offers the message to each bound CWnd from the target window up through its parents, stopping
  // after the first non-child window; the 64-step cap bounds the walk.
  for (int depth = 0; hwnd != nullptr && depth < 64; ++depth) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd != nullptr && wnd->PreTranslateMessage(msg)) return TRUE;
    if (!(::GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) break;
    hwnd = ::GetParent(hwnd);
  }
  return FALSE;
}

namespace {
void DispatchOne(MSG& msg) {
  if (!AfxPreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
}
}  // namespace

BOOL AfxPumpMessage() {
  MSG msg = {};
  // WM_QUIT is posted again, so the loop that owns the queue also sees it.
  if (!::GetMessageW(&msg, nullptr, 0, 0)) {
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return FALSE;
  }
  DispatchOne(msg);
  return TRUE;
}

int AfxPumpPending(int limit) {
  MSG msg = {};
  int handled = 0;
  // limit caps the work per call, so a window that keeps posting messages cannot keep this loop
  // running forever.
  while (handled < limit && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // WM_QUIT is put back and pumping stops, so an enclosing GetMessage loop still ends.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    DispatchOne(msg);
    ++handled;
  }
  // Temporary wrappers are freed after each batch, so pointers from FromHandle do not outlive a
  // pump.
  CWnd::DeleteTempMap();
  return handled;
}
