// CSkinDialog: the persistent background and what DrawClientArea receives,
// the resize-border answers and their system commands, RemoveBorder.
#include <gtest/gtest.h>
#include "skin/tests/skin_host_dialog.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Each case builds a fresh host dialog whose DrawClientArea hook paints an 8×8 green square at the
// origin, so a capture can tell the hook's drawing apart from the dialog's own background colour.
class SkinDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::EnsureGdiplus();
    m_dialog.m_drawClient = [](CDC* dc, int, int) { dc->FillSolidRect(0, 0, 8, 8, RGB(0, 128, 0)); };
    // An assertion failing in SetUp ends the case before its body runs; TearDown still destroys
    // whatever window was made.
    ASSERT_TRUE(m_dialog.Create(IDD_SKIN_HOST));
  }
  void TearDown() override { m_dialog.DestroyWindow(); }

  // WM_NCHITTEST carries screen coordinates, so the offsets are added to the window's screen
  // origin: with the window at (100,100), HitAt(2,10) sends (102,110).
  LRESULT HitAt(int x, int y) {
    CRect window;
    m_dialog.GetWindowRect(&window);
    return m_dialog.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y));
  }
  uitest::ScreenLock m_screenLock;  // before the dialog: held for the whole case
  SkinHostDialog m_dialog;
};

// The green pixel at (3,3) comes from the hook; the bottom-right pixel lies outside it and must
// show the dialog colour. The last size the hook received must be the client size, not the window
// size.
TEST_F(SkinDialogTest, BackgroundIsTheDialogColourUnderDrawClientArea) {
  uitest::Repaint(m_dialog.m_hWnd);
  uitest::Capture shot(m_dialog.m_hWnd);
  EXPECT_EQ(RGB(0, 128, 0), shot.At(3, 3));
  EXPECT_EQ(RGB(234, 241, 249), shot.At(shot.Width() - 3, shot.Height() - 3));
  CRect client;
  m_dialog.GetClientRect(&client);
  ASSERT_FALSE(m_dialog.m_clientSizes.empty());
  EXPECT_EQ(client.Size(), m_dialog.m_clientSizes.back());
  // After a paint the background DC is still held by the dialog, not only during painting.
  EXPECT_NE(nullptr, m_dialog.GetBackDC());
}

// Grows the window by 60×40 and checks that the bitmap selected into the background DC now has the
// new client size; the sampled corner lies in the newly exposed strip, which must show the dialog
// colour.
TEST_F(SkinDialogTest, ALargerDialogRepaintsWithABackgroundOfTheNewSize) {
  CRect window;
  m_dialog.GetWindowRect(&window);
  m_dialog.SetWindowPos(nullptr, 0, 0, window.Width() + 60, window.Height() + 40, SWP_NOMOVE | SWP_NOZORDER);
  uitest::Repaint(m_dialog.m_hWnd);
  CRect client;
  m_dialog.GetClientRect(&client);
  EXPECT_EQ(client.Size(), m_dialog.m_clientSizes.back());
  BITMAP info = {};
  ::GetObjectW(::GetCurrentObject(m_dialog.GetBackDC(), OBJ_BITMAP), sizeof(info), &info);
  EXPECT_EQ(client.Width(), info.bmWidth);
  EXPECT_EQ(client.Height(), info.bmHeight);
  uitest::Capture shot(m_dialog.m_hWnd);
  EXPECT_EQ(RGB(234, 241, 249), shot.At(shot.Width() - 2, shot.Height() - 2));
}

// Read from the table: left and top bands are offsets 0 to 2 (3 is client), right and bottom bands
// are the last three pixels, and corners are squares reaching 6 pixels in, so (5,5) is HTTOPLEFT
// though in neither band while (6,6) is client.
TEST_F(SkinDialogTest, ResizeBordersAnswerByZone) {
  CRect window;
  m_dialog.GetWindowRect(&window);
  const int w = window.Width(), h = window.Height();
  EXPECT_EQ(HTCLIENT, HitAt(2, 10));  // extrude off: the default answer
  m_dialog.SetExtrude(true);
  const struct {
    int x, y;
    LRESULT hit;
  } table[] = {
      {2, 10, HTLEFT},          {0, h / 2, HTLEFT},       {w - 1, 10, HTRIGHT},          {w - 3, h / 2, HTRIGHT},
      {10, 2, HTTOP},           {w / 2, 0, HTTOP},        {10, h - 1, HTBOTTOM},         {w / 2, h - 3, HTBOTTOM},
      {5, 5, HTTOPLEFT},        {1, 1, HTTOPLEFT},        {w - 6, 0, HTTOPRIGHT},        {w - 1, 5, HTTOPRIGHT},
      {0, h - 6, HTBOTTOMLEFT}, {5, h - 1, HTBOTTOMLEFT}, {w - 1, h - 1, HTBOTTOMRIGHT}, {3, 10, HTCLIENT},
      {10, 3, HTCLIENT},        {6, 6, HTCLIENT},         {w / 2, h / 2, HTCLIENT},
  };
  // Streaming x and y into the failure message names the row that failed.
  for (const auto& row : table) EXPECT_EQ(row.hit, HitAt(row.x, row.y)) << row.x << "," << row.y;
}

// Each border hit code sent as WM_NCLBUTTONDOWN must yield exactly one WM_SYSCOMMAND with the code
// from the table; the host records that command and returns 0 instead of acting on it. The point
// (150,150) is the same for every row, so only the hit code varies.
TEST_F(SkinDialogTest, BorderClicksBecomeSystemCommands) {
  m_dialog.SetExtrude(true);
  const struct {
    UINT hit;
    WPARAM command;
  } table[] = {
      {HTLEFT, 0xF001},   {HTRIGHT, 0xF002},      {HTTOP, 0xF003},         {HTTOPLEFT, 0xF004}, {HTTOPRIGHT, 0xF005},
      {HTBOTTOM, 0xF006}, {HTBOTTOMLEFT, 0xF007}, {HTBOTTOMRIGHT, 0xF008}, {HTCAPTION, 0xF014},
  };
  for (const auto& row : table) {
    // Cleared before each row so a size of 1 means one command for that click alone.
    m_dialog.m_sysCommands.clear();
    m_dialog.SendMessage(WM_NCLBUTTONDOWN, row.hit, MAKELPARAM(150, 150));
    ASSERT_EQ(1u, m_dialog.m_sysCommands.size()) << row.hit;
    EXPECT_EQ(row.command, m_dialog.m_sysCommands[0]);
  }
}

// After RemoveBorder no style bit may remain outside the mask, WS_SYSMENU and WS_VISIBLE must
// survive, and every extended style, including the two just added, must be gone.
TEST_F(SkinDialogTest, RemoveBorderKeepsOnlyTheMaskedStyles) {
  m_dialog.ModifyStyle(0, WS_CAPTION | WS_THICKFRAME | WS_SYSMENU);
  m_dialog.ModifyStyleEx(0, WS_EX_TOOLWINDOW | WS_EX_CLIENTEDGE);
  m_dialog.RemoveBorder();
  EXPECT_EQ(0u, m_dialog.GetStyle() & ~0x160B0000u);
  EXPECT_NE(0u, m_dialog.GetStyle() & WS_SYSMENU);
  EXPECT_NE(0u, m_dialog.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(0u, m_dialog.GetExStyle());
}

}  // namespace
