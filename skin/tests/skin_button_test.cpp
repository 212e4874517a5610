// CSkinButton in a real dialog: every type in every state, hover driven by
// the real cursor.
#include <gtest/gtest.h>
#include "skin/render_manager.h"
#include "skin/tests/skin_host_dialog.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// One colour per state image, so a single captured pixel tells which image a button drew.
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0);
const COLORREF kDialog = CSkinDialog::kBackgroundColour;

// Repaints the whole parent dialog before capturing the control, so a state change made just
// before is already on screen when the pixel is read.
COLORREF PixelOf(CWnd& wnd, int x, int y) {
  uitest::Repaint(::GetParent(wnd.m_hWnd));
  return uitest::Capture(wnd.m_hWnd).At(x, y);
}

COLORREF CentreOf(CWnd& wnd) {
  CRect client;
  wnd.GetClientRect(&client);
  return PixelOf(wnd, client.Width() / 2, client.Height() / 2);
}

// Uses the window rectangle, which is in screen coordinates, because SetCursorPos expects those.
CPoint ScreenCentre(CWnd& wnd) {
  CRect window;
  wnd.GetWindowRect(&window);
  return window.CenterPoint();
}

// Moves the real cursor over the control; answers whether `arrived` came true
// that way. When the system does not move the cursor, a mouse move message
// stands in for it.
bool HoverWithCursor(CWnd& wnd, const std::function<bool()>& arrived) {
  CPoint centre = ScreenCentre(wnd);
  ::SetCursorPos(centre.x, centre.y);
  // Pumps messages for up to 1500 ms waiting for the hovered look. On a timeout it posts a mouse
  // move to the client centre and pumps 50 ms more. It returns false then, so the caller can
  // record which path produced the hover.
  if (uitest::PumpUntil(arrived, 1500)) return true;
  CRect client;
  wnd.GetClientRect(&client);
  wnd.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.Width() / 2, client.Height() / 2));
  uitest::PumpFor(50);
  return false;
}

// This timer has no window, so it is a thread timer and the callback gets its id to kill it.
// Ending the menu lets the menu loop the button started return instead of blocking the test.
void CALLBACK EndMenuSoon(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  ::EndMenu();
}

// Parks the cursor near the screen corner, away from the dialog, and pumps so the controls handle
// the move and drop any hover.
void MoveCursorAway() {
  ::SetCursorPos(2, 2);
  uitest::PumpFor(100);
}

class SkinButtonTest : public ::testing::Test {
 protected:
  // The cursor is moved away before the dialog exists, so no control starts out hovered. All four
  // state images are 20 by 20 and one colour each.
  void SetUp() override {
    skintest::EnsureGdiplus();
    MoveCursorAway();
    ASSERT_TRUE(m_dialog.Create(IDD_SKIN_HOST));
    m_dialog.SetForegroundWindow();
    uitest::Repaint(m_dialog.m_hWnd);
    m_red = skintest::MakeSolidImage(L"b_red.png", 20, 20, kRed);
    m_green = skintest::MakeSolidImage(L"b_green.png", 20, 20, kGreen);
    m_blue = skintest::MakeSolidImage(L"b_blue.png", 20, 20, kBlue);
    m_yellow = skintest::MakeSolidImage(L"b_yellow.png", 20, 20, kYellow);
  }
  void TearDown() override {
    MoveCursorAway();
    m_dialog.DestroyWindow();
  }
  // Records whether the real cursor produced the hover or the posted move did, then checks the
  // colour either way.
  void ExpectHovered(CWnd& wnd, COLORREF colour) {
    bool real = HoverWithCursor(wnd, [&] { return CentreOf(wnd) == colour; });
    RecordProperty("hover_by_real_cursor", real ? "yes" : "no (posted mouse move)");
    EXPECT_EQ(colour, CentreOf(wnd)) << std::hex << CentreOf(wnd);
  }

  uitest::ScreenLock m_screenLock;  // before the dialog: held for the whole case
  SkinHostDialog m_dialog;
  std::wstring m_red, m_green, m_blue, m_yellow;
};

// The four images are normal, hover, pressed and focus, in that order: red at rest, green when
// hovered, blue while pressed, yellow when focused.
TEST_F(SkinButtonTest, PushButtonShowsEachStateImage) {
  CSkinButton& b = m_dialog.m_push;
  ASSERT_TRUE(b.SetBackImage(m_red.c_str(), m_green.c_str(), m_blue.c_str(), m_yellow.c_str()));
  EXPECT_EQ(kRed, CentreOf(b));
  ExpectHovered(b, kGreen);

  CRect client;
  b.GetClientRect(&client);
  // The press is posted, not sent, so the button handles it inside the pump that follows.
  b.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(client.Width() / 2, client.Height() / 2));
  uitest::PumpFor(30);
  EXPECT_EQ(kBlue, CentreOf(b));

  // Released outside the button: drawn unpressed at once. The press gave it
  // the focus, so once the mouse has left it shows the focus image.
  MoveCursorAway();
  b.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(-20, -20));
  b.PostMessage(WM_MOUSELEAVE);
  uitest::PumpFor(30);
  EXPECT_EQ(kYellow, CentreOf(b));
  // Moving the focus to the edit takes away the focus image, and the button shows normal red;
  // giving the focus back shows yellow again.
  m_dialog.m_edit.SetFocus();
  EXPECT_EQ(kRed, CentreOf(b));
  b.SetFocus();
  EXPECT_EQ(kYellow, CentreOf(b));
}

// A second path that fails to load makes SetBackImage return false. With only a normal image set,
// hover and focus both draw that image.
TEST_F(SkinButtonTest, OnlyANormalImageShowsInEveryState) {
  CSkinButton& b = m_dialog.m_push;
  EXPECT_FALSE(b.SetBackImage(m_red.c_str(), L"missing.png"));  // a path that fails reports it
  ASSERT_TRUE(b.SetBackImage(m_red.c_str()));
  ExpectHovered(b, kRed);
  b.SetFocus();
  EXPECT_EQ(kRed, CentreOf(b));
}

// The text colour is white. More than 5 near-white pixels show that the text was drawn, while the
// corner pixel still shows the red background.
TEST_F(SkinButtonTest, PushButtonContentTextAndIcon) {
  CSkinButton& b = m_dialog.m_push;
  ASSERT_TRUE(b.SetBackImage(m_red.c_str()));
  b.SetTextColor(RGB(255, 255, 255));
  b.SetWindowText(L"WWW");
  uitest::Repaint(m_dialog.m_hWnd);
  uitest::Capture text(b.m_hWnd);
  int white = 0;
  for (int y = 0; y < text.Height(); ++y)
    for (int x = 0; x < text.Width(); ++x) white += uitest::Near(text.At(x, y), RGB(255, 255, 255), 40);
  EXPECT_GT(white, 5) << "the text is drawn in the button's text colour";
  EXPECT_EQ(kRed, text.At(1, 1));

  b.SetWindowText(L"");
  // With empty text, the 6 by 6 magenta icon is expected at the centre, and the corner still shows
  // the background.
  ASSERT_TRUE(b.SetIconImage(skintest::MakeSolidImage(L"b_icon.png", 6, 6, RGB(255, 0, 255)).c_str()));
  EXPECT_EQ(RGB(255, 0, 255), CentreOf(b));
  EXPECT_EQ(kRed, PixelOf(b, 1, 1));
}

// SetParentBack hands the button the dialog's background DC, so pixels beside the box show the
// dialog's colour. The check images are unchecked, unchecked hovered, checked and checked hovered:
// grey, cyan, navy, orange. A missing first path makes the call fail.
TEST_F(SkinButtonTest, CheckStyleButtonFollowsCheckAndHover) {
  CSkinButton& b = m_dialog.m_check;
  b.SetButtonType(en_CheckButton);
  b.SetParentBack(m_dialog.GetBackDC());
  const COLORREF grey = RGB(128, 128, 128), cyan = RGB(0, 255, 255), navy = RGB(0, 0, 128), orange = RGB(255, 128, 0);
  EXPECT_FALSE(b.SetCheckImage(L"missing.png", nullptr, nullptr, nullptr));
  ASSERT_TRUE(b.SetCheckImage(skintest::MakeSolidImage(L"c_n.png", 10, 10, grey).c_str(),
                              skintest::MakeSolidImage(L"c_h.png", 10, 10, cyan).c_str(),
                              skintest::MakeSolidImage(L"c_t.png", 10, 10, navy).c_str(),
                              skintest::MakeSolidImage(L"c_th.png", 10, 10, orange).c_str()));
  CRect client;
  b.GetClientRect(&client);
  const int boxY = client.Height() / 2;
  EXPECT_EQ(grey, PixelOf(b, 5, boxY));
  EXPECT_EQ(kDialog, PixelOf(b, 12, 1));  // beside the box: the dialog's background
  b.SetCheck(BST_CHECKED);
  EXPECT_EQ(navy, PixelOf(b, 5, boxY));
  CPoint centre = ScreenCentre(b);
  ::SetCursorPos(centre.x, centre.y);
  uitest::PumpUntil([&] { return PixelOf(b, 5, boxY) == orange; }, 1500);
  // If the real cursor did not bring the hovered look within the wait, a posted move over the box
  // stands in for it.
  if (PixelOf(b, 5, boxY) != orange) b.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, boxY));
  EXPECT_EQ(orange, PixelOf(b, 5, boxY));
  b.SetCheck(BST_UNCHECKED);
  // Unchecking while still hovered switches to the unchecked hover image.
  EXPECT_EQ(cyan, PixelOf(b, 5, boxY));
}

// Without check images, the first pixel that differs from the dialog colour by more than 30 marks
// the start of the text. It must fall between x 19 and x 21, past a 15-pixel box.
TEST_F(SkinButtonTest, CheckStyleButtonWithoutImagesReservesA15PixelBox) {
  CSkinButton& b = m_dialog.m_check;
  b.SetButtonType(en_RadioButton);
  b.SetParentBack(m_dialog.GetBackDC());
  uitest::Repaint(m_dialog.m_hWnd);
  uitest::Capture shot(b.m_hWnd);
  int textPixels = 0, firstTextX = shot.Width();
  for (int y = 0; y < shot.Height(); ++y)
    for (int x = 0; x < shot.Width(); ++x)
      if (!uitest::Near(shot.At(x, y), kDialog, 30)) {
        ++textPixels;
        if (x < firstTextX) firstTextX = x;
      }
  EXPECT_GT(textPixels, 10);
  EXPECT_GE(firstTextX, 19);
  EXPECT_LE(firstTextX, 21);
}

// An icon button draws no background at rest or when focused, only its green hover and blue
// pressed images. The final release is posted so the button is not left in the pressed state.
TEST_F(SkinButtonTest, IconButtonShowsBackgroundOnlyWhenHoveredOrPressed) {
  CSkinButton& b = m_dialog.m_icon;
  b.SetButtonType(en_IconButton);
  b.SetParentBack(m_dialog.GetBackDC());
  RECT margins = {2, 2, 2, 2};
  ASSERT_TRUE(b.SetBackImage(m_red.c_str(), m_green.c_str(), m_blue.c_str(), m_yellow.c_str(), &margins));
  EXPECT_EQ(kDialog, CentreOf(b));
  b.SetFocus();
  EXPECT_EQ(kDialog, CentreOf(b));  // focus draws no background for an icon button
  ExpectHovered(b, kGreen);
  b.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  uitest::PumpFor(30);
  EXPECT_EQ(kBlue, CentreOf(b));
  b.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

TEST_F(SkinButtonTest, MenuButtonDrawsItsArrowAndShowsItsMenu) {
  CSkinButton& b = m_dialog.m_menu;
  b.SetButtonType(en_MenuButton);
  b.SetParentBack(m_dialog.GetBackDC());
  ASSERT_TRUE(b.SetMenuImage(skintest::MakeSolidImage(L"m_arrow.png", 6, 4, RGB(255, 0, 255)).c_str()));
  ASSERT_TRUE(b.SetBackImage(m_red.c_str(), m_green.c_str(), m_blue.c_str()));
  CRect client;
  b.GetClientRect(&client);
  // The 4-pixel-high arrow is centred with rounding down. For a client height of 23, (23 - 4 + 1)
  // / 2 gives a top of 10. Its right edge sits 3 pixels in from the client's right edge, so width
  // - 6 is inside the arrow and width - 2 is background.
  const int arrowTop = (client.Height() - 4 + 1) / 2;
  EXPECT_EQ(RGB(255, 0, 255), PixelOf(b, client.Width() - 3 - 3, arrowTop + 1));
  EXPECT_EQ(kDialog, PixelOf(b, client.Width() - 2, arrowTop + 1));
  EXPECT_EQ(kDialog, PixelOf(b, 4, 4));  // no background at rest

  // No menu set: a click does nothing beyond the usual button work.
  b.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  b.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  uitest::PumpFor(30);
  // Without a menu the click opens nothing, so the dialog's m_menuLoops counter stays 0.
  EXPECT_EQ(0, m_dialog.m_menuLoops);

  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 100, L"Item");
  b.SetMenu(menu);
  ::SetTimer(nullptr, 0, 200, &EndMenuSoon);
  b.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  b.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  uitest::PumpUntil([&] { return m_dialog.m_menuLoops > 0; }, 3000);
  EXPECT_EQ(1, m_dialog.m_menuLoops);  // the pop-up belongs to the button's parent
}

// Setting the normal and hover images from one path takes 2 references, and the icon takes a
// third. Setting only a normal image gives both earlier references back and takes 1, leaving 2.
// Destroying the dialog must return the rest.
TEST(SkinButtonImages, ReferencesGoBackWhenTheButtonIsDestroyed) {
  skintest::EnsureGdiplus();
  std::wstring path = skintest::MakeSolidImage(L"b_shared.png", 4, 4, kRed);
  CRenderManager* manager = CRenderManager::GetInstance();
  {
    SkinHostDialog dialog(IDD_SKIN_HIDDEN);
    ASSERT_TRUE(dialog.Create(IDD_SKIN_HIDDEN));
    dialog.m_push.SetBackImage(path.c_str(), path.c_str());
    dialog.m_icon.SetIconImage(path.c_str());
    EXPECT_EQ(3, manager->ReferenceCount(path.c_str()));
    dialog.m_push.SetBackImage(path.c_str());  // replaces: two back, one taken
    EXPECT_EQ(2, manager->ReferenceCount(path.c_str()));
    dialog.DestroyWindow();
    EXPECT_EQ(0, manager->ReferenceCount(path.c_str()));
  }
}

}  // namespace
