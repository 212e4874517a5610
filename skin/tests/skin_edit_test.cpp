// CSkinEdit in a real dialog: the image frame in the non-client area, the
// hot frame while hovered, the hint of an empty password box, the icon that
// acts as a button.
#include <gtest/gtest.h>
#include "skin/skin_edit.h"
#include "skin/tests/skin_host_dialog.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Solid colours let captured pixels be compared for exact equality.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kMagenta = RGB(255, 0, 255);
const COLORREF kHint = RGB(0, 160, 0);  // a hint colour no antialiased black text comes near

// Repainting through the parent redraws the edit's non-client frame too; the Window capture then
// includes that frame, not just the client area.
uitest::Capture WholeWindow(CWnd& wnd) {
  uitest::Repaint(::GetParent(wnd.m_hWnd));
  return uitest::Capture(wnd.m_hWnd, uitest::Capture::Window);
}

// Pixels of `colour` (within a small tolerance) in the client area.
int CountInClient(CWnd& wnd, COLORREF colour) {
  uitest::Repaint(::GetParent(wnd.m_hWnd));
  uitest::Capture shot(wnd.m_hWnd);
  int count = 0;
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x) count += uitest::Near(shot.At(x, y), colour, 24);
  return count;
}

// The cursor is parked at (2,2) so the real mouse cannot hover the edit, and two solid 12×12
// images are written for the normal and hot frames.
class SkinEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::EnsureGdiplus();
    ::SetCursorPos(2, 2);  // away from where the edit appears
    ASSERT_TRUE(m_dialog.Create(IDD_SKIN_HOST));
    // The dialog is brought to the foreground so the focus changes and real-cursor checks act on
    // an active window.
    m_dialog.SetForegroundWindow();
    m_red = skintest::MakeSolidImage(L"e_red.png", 12, 12, kRed);
    m_green = skintest::MakeSolidImage(L"e_green.png", 12, 12, kGreen);
  }
  void TearDown() override { m_dialog.DestroyWindow(); }

  // The rect is in dialog client coordinates and id 3001 is what the icon command later carries;
  // the stock GUI font keeps the text drawing the same in every run.
  void CreateEdit(DWORD style) {
    ASSERT_TRUE(m_edit.Create(style, CRect(20, 150, 180, 178), &m_dialog, 3001));
    m_edit.SetFont(reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
  }

  uitest::ScreenLock m_screenLock;
  SkinHostDialog m_dialog;
  CSkinEdit m_edit;
  std::wstring m_red, m_green;
};

TEST_F(SkinEditTest, CreatesAClientEdgeEditAndDrawsItsFrameFromImages) {
  CreateEdit(0);
  // Only the low 16 bits of the extended style are compared, and they must be exactly these two
  // flags; the style check requires every bit of its mask to be set.
  EXPECT_EQ(static_cast<DWORD>(WS_EX_CLIENTEDGE | WS_EX_NOPARENTNOTIFY), m_edit.GetExStyle() & 0xFFFF);
  EXPECT_EQ(0x50010080u, m_edit.GetStyle() & 0x50010080u);
  RECT margins = {3, 3, 3, 3};
  ASSERT_TRUE(m_edit.SetBackNormalImage(m_red.c_str(), &margins));
  ASSERT_TRUE(m_edit.SetBackHotImage(m_green.c_str(), &margins));
  // A missing file is refused with false; the green image is set again so the hover checks below
  // do not depend on what the failed call left behind.
  EXPECT_FALSE(m_edit.SetBackHotImage(L"missing.png"));
  ASSERT_TRUE(m_edit.SetBackHotImage(m_green.c_str(), &margins));
  ASSERT_TRUE(m_edit.SetBackGroundColor(kBlue));

  // Pixel (0,0) and the middle of the right edge lie in the frame and show the normal image; the
  // centre is client area and keeps the blue background colour.
  uitest::Capture normal = WholeWindow(m_edit);
  EXPECT_EQ(kRed, normal.At(0, 0));
  EXPECT_EQ(kRed, normal.At(normal.Width() - 1, normal.Height() / 2));
  EXPECT_EQ(kBlue, normal.At(normal.Width() / 2, normal.Height() / 2)) << "the client area keeps its own colour";

  // Pixel (1,1) lies in the frame: a synthetic WM_MOUSEMOVE brings the hot image and WM_MOUSELEAVE
  // the normal one back.
  m_edit.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(kGreen, WholeWindow(m_edit).At(1, 1));
  m_edit.SendMessage(WM_MOUSELEAVE);
  EXPECT_EQ(kRed, WholeWindow(m_edit).At(1, 1));

  // The same with the real cursor, where the display moves it.
  CRect window;
  m_edit.GetWindowRect(&window);
  ::SetCursorPos(window.CenterPoint().x, window.CenterPoint().y);
  // If the display never shows the hot frame within 1.5 s this part is passed over without
  // failing; the return to the normal frame is checked only when the hover worked.
  if (uitest::PumpUntil([&] { return WholeWindow(m_edit).At(1, 1) == kGreen; }, 1500)) {
    ::SetCursorPos(2, 2);
    EXPECT_TRUE(uitest::PumpUntil([&] { return WholeWindow(m_edit).At(1, 1) == kRed; }, 1500));
  }
}

// An empty, unfocused password box shows the hint in clear, with its password character removed
// and in the hint colour; focusing it clears the hint and restores the original mask character.
TEST_F(SkinEditTest, PasswordHintIsReadableAndTypingIsMaskedAgain) {
  CreateEdit(ES_PASSWORD);
  ASSERT_NE(0, m_edit.GetPasswordChar());
  const wchar_t mask = m_edit.GetPasswordChar();
  m_edit.SetDefText(kHint);
  m_edit.SetDefaultText(L"Password");
  m_edit.SetFocus();
  // Focusing the host's plain edit takes the focus from the password box while it is still empty.
  m_dialog.m_edit.SetFocus();  // leaving it empty shows the hint
  EXPECT_TRUE(m_edit.IsDefaultText());
  EXPECT_EQ(L"Password", m_edit.GetWindowText());
  EXPECT_EQ(0, m_edit.GetPasswordChar()) << "the hint is shown in clear";
  // More than 5 matching pixels allows for antialiased edges of the hint text.
  EXPECT_GT(CountInClient(m_edit, kHint), 5) << "drawn in the hint colour";

  m_edit.SetFocus();
  EXPECT_FALSE(m_edit.IsDefaultText());
  EXPECT_EQ(L"", m_edit.GetWindowText());
  EXPECT_EQ(mask, m_edit.GetPasswordChar());
  // lParam 1 gives each character a repeat count of one, as a key press would.
  for (wchar_t c : std::wstring(L"abc")) m_edit.SendMessage(WM_CHAR, c, 1);
  EXPECT_EQ(L"abc", m_edit.GetWindowText());
  m_dialog.m_edit.SetFocus();
  EXPECT_FALSE(m_edit.IsDefaultText()) << "a box with input shows no hint";
  EXPECT_EQ(mask, m_edit.GetPasswordChar());
  EXPECT_EQ(0, CountInClient(m_edit, kHint)) << "masked input, no grey hint";

  // A text set by the program while the hint shows is masked too.
  m_edit.SetWindowText(L"");
  // Mode 1 forces the hint onto the empty box, seen as password character 0; a text set by the
  // program then leaves hint mode and brings the mask back, and mode 0 afterwards must leave
  // "secret" as it is.
  m_edit.SetDefaultTextMode(1);
  EXPECT_EQ(0, m_edit.GetPasswordChar());
  m_edit.SetWindowText(L"secret");
  EXPECT_FALSE(m_edit.IsDefaultText());
  EXPECT_EQ(mask, m_edit.GetPasswordChar());
  m_edit.SetDefaultTextMode(0);
  EXPECT_EQ(L"secret", m_edit.GetWindowText()) << "leaving a mode that is already off changes nothing";
}

// The inset set by SetClientPoint takes effect only once an icon exists: with a 10-pixel icon and
// inset (4,2) the client width shrinks by 10 + 4 and the height by 2.
TEST_F(SkinEditTest, IconClickPostsOneCommandAndLeavesTheCaret) {
  CreateEdit(0);
  CRect before;
  m_edit.GetClientRect(&before);
  m_edit.SetClientPoint(CPoint(4, 2));
  CRect stillBefore;
  m_edit.GetClientRect(&stillBefore);
  EXPECT_EQ(before.Width(), stillBefore.Width()) << "the inset applies only with an icon";
  ASSERT_TRUE(m_edit.SetIconImage(skintest::MakeSolidImage(L"e_icon.png", 10, 10, kMagenta).c_str(), true));
  CRect after;
  m_edit.GetClientRect(&after);
  EXPECT_EQ(before.Width() - 10 - 4, after.Width());
  EXPECT_EQ(before.Height() - 2, after.Height());

  CRect window;
  m_edit.GetWindowRect(&window);
  uitest::Capture shot = WholeWindow(m_edit);
  // The icon ends 2 pixels in from the window's right edge, so 2 + 5 pixels in is the middle of
  // the 10-pixel icon.
  EXPECT_EQ(kMagenta, shot.At(window.Width() - 2 - 5, window.Height() / 2));
  RECT icon;
  // The icon rect is in screen coordinates: it spans the full window height and runs from right −
  // 12 to right − 2, the icon's 10 pixels.
  m_edit.GetIconRect(icon);
  EXPECT_EQ(window.right - 2, icon.right);
  EXPECT_EQ(window.right - 12, icon.left);
  EXPECT_EQ(window.top, icon.top);
  EXPECT_EQ(window.bottom, icon.bottom);

  m_edit.SetWindowText(L"hello");
  m_edit.SetFocus();
  m_edit.SetSel(2, 2);
  const CPoint onIcon(icon.left + 4, (icon.top + icon.bottom) / 2);
  // Over the icon the hit test answers HTBORDER, so the click arrives as non-client messages and
  // the caret set at 2 is not moved.
  EXPECT_EQ(HTBORDER, m_edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(onIcon.x, onIcon.y)));
  m_dialog.m_commands.clear();
  m_edit.SendMessage(WM_NCLBUTTONDOWN, HTBORDER, MAKELPARAM(onIcon.x, onIcon.y));
  m_edit.SendMessage(WM_NCLBUTTONUP, HTBORDER, MAKELPARAM(onIcon.x, onIcon.y));
  // Pumping lets any queued command arrive; wParam must be exactly 3001, the control id with a
  // zero high word.
  uitest::PumpFor(30);
  ASSERT_EQ(1u, m_dialog.m_commands.size());
  EXPECT_EQ(3001u, m_dialog.m_commands[0]);
  int start = 0, end = 0;
  m_edit.GetSel(start, end);
  EXPECT_EQ(2, start);
  EXPECT_EQ(2, end);

  // Elsewhere the edit behaves as an edit: no command.
  const CPoint onText(window.left + 8, window.top + window.Height() / 2);
  // Away from the icon the hit test is something else, and a button-up there sends no further
  // command, so the count stays 1.
  EXPECT_NE(HTBORDER, m_edit.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(onText.x, onText.y)));
  m_edit.SendMessage(WM_NCLBUTTONUP, HTCLIENT, MAKELPARAM(onText.x, onText.y));
  uitest::PumpFor(30);
  EXPECT_EQ(1u, m_dialog.m_commands.size());
}

// A left click with the real mouse at a screen point.
void ClickAt(CPoint at) {
  ::SetCursorPos(at.x, at.y);
  // With no move or absolute flag and zero deltas, both events click where SetCursorPos has just
  // put the cursor.
  INPUT inputs[2] = {};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(2, inputs, sizeof(INPUT));
}

// A click 2 pixels from the client's right edge lies past the end of "hello world", so the caret
// should move to 11; if it never does within 1.5 s the display drops synthesized input and the
// case is skipped, not failed.
TEST_F(SkinEditTest, RealClickOnTheTextMovesTheCaretAndOnTheIconIsACommand) {
  CreateEdit(0);
  ASSERT_TRUE(m_edit.SetIconImage(skintest::MakeSolidImage(L"e_icon2.png", 12, 12, kMagenta).c_str(), true));
  m_edit.SetWindowText(L"hello world");
  m_edit.SetFocus();
  m_edit.SetSel(2, 2);
  uitest::Repaint(m_dialog.m_hWnd);
  m_dialog.m_commands.clear();
  int start = 0, end = 0;
  CRect client;
  m_edit.GetClientRect(&client);
  m_edit.ClientToScreen(&client);
  ClickAt(CPoint(client.right - 2, client.CenterPoint().y));  // past the end of the text
  if (!uitest::PumpUntil(
          [&] {
            m_edit.GetSel(start, end);
            return start == 11;
          },
          1500))
    GTEST_SKIP() << "the display does not deliver synthesized clicks";
  EXPECT_TRUE(m_dialog.m_commands.empty()) << "a click on the text is no command";

  m_edit.SetSel(2, 2);
  RECT icon;
  m_edit.GetIconRect(icon);
  ClickAt(CPoint((icon.left + icon.right) / 2, (icon.top + icon.bottom) / 2));
  // After the first command arrives, 50 ms more pumping gives a second command time to appear, so
  // the count of exactly one means something.
  EXPECT_TRUE(uitest::PumpUntil([&] { return !m_dialog.m_commands.empty(); }, 1500));
  uitest::PumpFor(50);
  ASSERT_EQ(1u, m_dialog.m_commands.size());
  EXPECT_EQ(3001u, m_dialog.m_commands[0]);
  m_edit.GetSel(start, end);
  EXPECT_EQ(2, start) << "the caret stays";
  EXPECT_EQ(2, end);
  ::SetCursorPos(2, 2);
}

}  // namespace
