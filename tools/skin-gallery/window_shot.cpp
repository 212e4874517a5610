#include "window_shot.h"
#include "skin/gdiplus_include.h"
#include "skin/png_writer.h"

namespace gallery {

namespace {
HBITMAP CopyArea(HWND hwnd, const RECT& area, bool wholeWindow) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    HDC window = wholeWindow ? ::GetWindowDC(hwnd) : ::GetDC(hwnd);
    HDC memory = ::CreateCompatibleDC(window);
    HBITMAP bitmap = ::CreateCompatibleBitmap(window, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, window, area.left, area.top, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::ReleaseDC(hwnd, window);
    return bitmap;
}
}  // namespace

HBITMAP CopyClientArea(HWND hwnd, const RECT& area) { return CopyArea(hwnd, area, false); }

HBITMAP CopyWindowArea(HWND hwnd) {
    RECT window = {};
    ::GetWindowRect(hwnd, &window);
    RECT area = {0, 0, window.right - window.left, window.bottom - window.top};
    return CopyArea(hwnd, area, true);
}

bool SaveClientAreaAsPng(HWND hwnd, const std::wstring& path) {
    RECT client = {};
    ::GetClientRect(hwnd, &client);
    HBITMAP bitmap = CopyClientArea(hwnd, client);
    bool saved = false;
    {
        Gdiplus::Bitmap image(bitmap, nullptr);
        saved = image.GetLastStatus() == Gdiplus::Ok && SaveBitmapAsPng(image, path.c_str());
    }
    ::DeleteObject(bitmap);
    if (!saved) return false;
    Gdiplus::Bitmap check(path.c_str());
    return check.GetLastStatus() == Gdiplus::Ok && static_cast<LONG>(check.GetWidth()) == client.right &&
           static_cast<LONG>(check.GetHeight()) == client.bottom;
}

}  // namespace gallery
