// What the tests rely on from Wine: the GBK code page of the target systems
// and real windows whose pixels a test can read back.
#include <gtest/gtest.h>
#include <windows.h>

#include "handles/win_handles.h"
#include "framework/tests/ui_test_support.h"

namespace {

TEST(WineEnvironment, AnsiCodePageIsGbk) {
  EXPECT_EQ(GetACP(), 936u);
  // "中" in GBK is D6 D0.
  const char gbk[] = "\xD6\xD0";
  wchar_t wide[4] = {};
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk, 2, wide, 4), 1);
  EXPECT_EQ(wide[0], L'\x4E2D');
}

// What the window shows on the screen is read back from the window, as the
// UI tests read their windows.
TEST(WineEnvironment, WindowPixelsCanBeCaptured) {
  uitest::ScreenLock screen;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  const OwnedBrush background(CreateSolidBrush(RGB(200, 30, 40)));
  WNDCLASSW cls = {};
  cls.lpfnWndProc = DefWindowProcW;
  cls.hInstance = instance;
  cls.lpszClassName = L"TessariaPixelProbe";
  cls.hbrBackground = background.get();
  ASSERT_NE(RegisterClassW(&cls), 0);

  HWND window = CreateWindowExW(WS_EX_TOPMOST, cls.lpszClassName, L"probe", WS_POPUP | WS_VISIBLE, 10, 10, 64, 48,
                                nullptr, nullptr, instance, nullptr);
  ASSERT_NE(window, nullptr);
  uitest::Repaint(window);
  const uitest::Capture shot(window);
  DestroyWindow(window);
  UnregisterClassW(cls.lpszClassName, instance);

  EXPECT_EQ(shot.Width(), 64);
  EXPECT_EQ(shot.Height(), 48);
  for (const POINT at : {POINT{0, 0}, POINT{32, 24}, POINT{63, 47}}) {
    EXPECT_EQ(shot.At(at.x, at.y), RGB(200, 30, 40)) << at.x << "," << at.y;
  }
}

}  // namespace
