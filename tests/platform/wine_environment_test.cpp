// What the tests rely on from Wine: the GBK code page of the target systems
// and real windows whose pixels a test can read back.
#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(WineEnvironment, AnsiCodePageIsGbk) {
  EXPECT_EQ(GetACP(), 936u);
  // "中" in GBK is D6 D0.
  const char gbk[] = "\xD6\xD0";
  wchar_t wide[4] = {};
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, 2, wide, 4), 1);
  EXPECT_EQ(wide[0], L'\x4E2D');
}

TEST(WineEnvironment, WindowPixelsCanBeCaptured) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW cls = {};
  cls.lpfnWndProc = DefWindowProcW;
  cls.hInstance = instance;
  cls.lpszClassName = L"TessariaPixelProbe";
  cls.hbrBackground = CreateSolidBrush(RGB(200, 30, 40));
  ASSERT_NE(RegisterClassW(&cls), 0);

  HWND window = CreateWindowExW(0, cls.lpszClassName, L"probe", WS_POPUP | WS_VISIBLE, 10, 10, 64, 48, nullptr,
                                nullptr, instance, nullptr);
  ASSERT_NE(window, nullptr);
  UpdateWindow(window);

  HDC windowDc = GetDC(window);
  HDC memoryDc = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 64, 48);
  HGDIOBJ old = SelectObject(memoryDc, bitmap);
  SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memoryDc), 0);
  const COLORREF pixel = GetPixel(memoryDc, 32, 24);
  SelectObject(memoryDc, old);
  DeleteObject(bitmap);
  DeleteDC(memoryDc);
  ReleaseDC(window, windowDc);
  DestroyWindow(window);
  UnregisterClassW(cls.lpszClassName, instance);
  DeleteObject(cls.hbrBackground);

  EXPECT_EQ(pixel, RGB(200, 30, 40));
}

}  // namespace
