/*
 * Hands a premultiplied bitmap to the system as the window's whole content, with per-pixel alpha,
 * without moving the window.
 */
#include "dialogs/layered_window.h"
#include "handles/win_handles.h"

BOOL ApplyLayeredImage(HWND window, HBITMAP bitmap) {
  BITMAP info = {};
  if (window == nullptr || bitmap == nullptr || ::GetObjectW(bitmap, sizeof(info), &info) == 0) return FALSE;
  ::SetWindowLongW(window, GWL_EXSTYLE, ::GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);

  WindowDc screen(nullptr);
  MemoryDc memory = MemoryDc::CompatibleWith(screen.get());
  if (!memory) return FALSE;
  SelectedObject selected(memory.get(), bitmap);
  RECT placed = {};
  ::GetWindowRect(window, &placed);
  // The window's own screen position is passed so the update leaves it where it is.
  POINT position = {placed.left, placed.top};
  SIZE size = {info.bmWidth, info.bmHeight};
  POINT source = {0, 0};
  // AC_SRC_ALPHA blends by each pixel's alpha, which needs premultiplied colours.
  BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  return ::UpdateLayeredWindow(window, screen.get(), &position, &size, memory.get(), &source, 0, &blend, ULW_ALPHA);
}
