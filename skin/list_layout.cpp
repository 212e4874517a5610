/*
 * Makes a list-view control redo its layout at its present size by sending it WM_WINDOWPOSCHANGED
 * with its current position, without moving or resizing the window.
 */
#include "skin/list_layout.h"
#include <commctrl.h>

namespace skin {

void LayOutAgain(HWND list) {
  if (list == nullptr || !::IsWindow(list)) return;
  wchar_t className[32] = {};
  ::GetClassNameW(list, className, 32);
  if (::lstrcmpiW(className, WC_LISTVIEWW) != 0) return;
  RECT window = {};
  ::GetWindowRect(list, &window);
  ::MapWindowPoints(nullptr, ::GetParent(list), reinterpret_cast<POINT*>(&window), 2);
  WINDOWPOS pos = {};
  pos.hwnd = list;
  pos.x = window.left;
  pos.y = window.top;
  pos.cx = window.right - window.left;
  pos.cy = window.bottom - window.top;
  pos.flags = SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOMOVE | SWP_NOOWNERZORDER;
  ::SendMessageW(list, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
}

}  // namespace skin
