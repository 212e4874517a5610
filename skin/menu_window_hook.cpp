/*
 * Installs a per-thread WH_CALLWNDPROC hook that catches WM_CREATE of each menu-class window and
 * subclasses it. SkinMenuWindow strips the border styles and measures the frame they cost, and it
 * packs that size into the subclass data so MenuWindowProc can shrink every later resize by it.
 * The user count g_users is shared by all callers, while the hook handle lives in the caller's
 * variable. Each successful Acquire needs one Release.
 */
#include "skin/menu_window_hook.h"
#include <commctrl.h>

namespace skin {
namespace {

const wchar_t kMenuWindowClass[] = L"#32768";
const UINT_PTR kSubclassId = 0x534B4D4E;  // one subclass of ours per menu window
const DWORD kRemovedStyle = WS_BORDER;
const DWORD kRemovedExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

int g_users = 0;

bool IsMenuWindow(HWND hwnd) {
  wchar_t name[16] = {};
  // A 16-character buffer holds the six-character class name; a longer name comes back cut and
  // cannot match.
  return ::GetClassNameW(hwnd, name, 16) > 0 && lstrcmpW(name, kMenuWindowClass) == 0;
}

LRESULT CALLBACK MenuWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR shrink) {
  switch (message) {
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PRINT:
      // Answering as WM_PRINTCLIENT draws only the client area, so the animated menu shows no
      // frame.
      return ::DefSubclassProc(hwnd, WM_PRINTCLIENT, wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
      WINDOWPOS* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      // The low word is the width removed and the high word the height: with 4 and 4 packed, a 100
      // by 50 request becomes 96 by 46.
      if (!(pos->flags & SWP_NOSIZE)) {
        pos->cx -= LOWORD(shrink);
        pos->cy -= HIWORD(shrink);
      }
      break;
    }
    case WM_NCDESTROY:
      ::RemoveWindowSubclass(hwnd, &MenuWindowProc, kSubclassId);
      break;
    default:
      break;
  }
  return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// Takes the frame off at creation and remembers what it measured, so every
// later placement of the window gives that room back.
void SkinMenuWindow(HWND hwnd) {
  const DWORD style = static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_EXSTYLE));
  // Measured before the styles change, since it needs both the old and the stripped styles.
  const SIZE removed = RemovedMenuFrame(style, exStyle);
  ::SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(style & ~kRemovedStyle));
  ::SetWindowLongW(hwnd, GWL_EXSTYLE, static_cast<LONG>(exStyle & ~kRemovedExStyle));
  ::SetWindowSubclass(hwnd, &MenuWindowProc, kSubclassId, static_cast<DWORD_PTR>(MAKELONG(removed.cx, removed.cy)));
}

LRESULT CALLBACK CallWndProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    const CWPSTRUCT* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (call->message == WM_CREATE && IsMenuWindow(call->hwnd)) SkinMenuWindow(call->hwnd);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

SIZE RemovedMenuFrame(DWORD style, DWORD exStyle) {
  RECT before = {0, 0, 0, 0};
  RECT after = {0, 0, 0, 0};
  ::AdjustWindowRectEx(&before, style, FALSE, exStyle);
  ::AdjustWindowRectEx(&after, style & ~kRemovedStyle, FALSE, exStyle & ~kRemovedExStyle);
  return SIZE{(before.right - before.left) - (after.right - after.left),
              (before.bottom - before.top) - (after.bottom - after.top)};
}

bool AcquireMenuWindowHook(HHOOK& hook) {
  // Only the first user installs the hook. If installing fails, the count is not raised and false
  // returns, so a failed Acquire must not get a Release.
  if (g_users == 0 && hook == nullptr)
    hook = ::SetWindowsHookExW(WH_CALLWNDPROC, &CallWndProc, nullptr, ::GetCurrentThreadId());
  if (hook == nullptr) return false;
  ++g_users;
  return true;
}

void ReleaseMenuWindowHook(HHOOK& hook) {
  // A surplus Release is ignored instead of taking the count below zero.
  if (g_users == 0) return;
  if (--g_users == 0 && hook != nullptr) {
    ::UnhookWindowsHookEx(hook);
    hook = nullptr;
  }
}

int MenuWindowHookUsers() { return g_users; }

}  // namespace skin
