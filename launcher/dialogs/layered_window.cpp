#include "dialogs/layered_window.h"
#include "framework/dc.h"

BOOL ApplyLayeredImage(HWND window, HBITMAP bitmap) {
    BITMAP info = {};
    if (window == nullptr || bitmap == nullptr || ::GetObjectW(bitmap, sizeof(info), &info) == 0) return FALSE;
    ::SetWindowLongW(window, GWL_EXSTYLE, ::GetWindowLongW(window, GWL_EXSTYLE) | WS_EX_LAYERED);

    CClientDC screen(nullptr);
    CDC memory;
    if (!memory.CreateCompatibleDC(&screen)) return FALSE;
    HGDIOBJ old = memory.SelectObject(bitmap);
    RECT placed = {};
    ::GetWindowRect(window, &placed);
    POINT position = {placed.left, placed.top};
    SIZE size = {info.bmWidth, info.bmHeight};
    POINT source = {0, 0};
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL done = ::UpdateLayeredWindow(window, screen, &position, &size, memory, &source, 0, &blend, ULW_ALPHA);
    memory.SelectObject(old);
    return done;
}
