// CSkinProgressCtrl and CSkinSliderCtrl: the filled part and the thumb at
// the positions their ranges give (lower bound included, empty ranges
// drawing nothing), the moving highlight, and slider clicks and drags.
#include <gtest/gtest.h>
#include <climits>
#include "skin/range_fraction.h"
#include "skin/skin_progress_ctrl.h"
#include "skin/skin_slider_ctrl.h"
#include "skin/tests/skin_test_support.h"
#include "framework/tests/ui_test_support.h"

namespace {

// Each image gets its own colour, so one captured pixel tells which image was drawn there. Here
// kBack is a mid green, not grey.
const COLORREF kBack = RGB(0, 160, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0),
               kGrey = RGB(128, 128, 128), kWhite = RGB(255, 255, 255), kMagenta = RGB(255, 0, 255),
               kGreen = RGB(0, 255, 0);

// Two colours side by side (or one above the other).
std::wstring TwoHalves(const wchar_t* name, int w, int h, bool vertical, COLORREF first, COLORREF second) {
  // The first colour fills the left or top half and the second fills the rest. Integer halving
  // gives any odd pixel to the second half: w = 41 gives 20 and 21. The 40 x 4 and 4 x 40 steps
  // below split 20 / 20.
  return skintest::MakeImage(name, w, h, [&](Gdiplus::Graphics& g) {
    Gdiplus::SolidBrush a(Gdiplus::Color(255, GetRValue(first), GetGValue(first), GetBValue(first)));
    Gdiplus::SolidBrush b(Gdiplus::Color(255, GetRValue(second), GetGValue(second), GetBValue(second)));
    if (vertical) {
      g.FillRectangle(&a, 0, 0, w, h / 2);
      g.FillRectangle(&b, 0, h / 2, w, h - h / 2);
    } else {
      g.FillRectangle(&a, 0, 0, w / 2, h);
      g.FillRectangle(&b, w / 2, 0, w - w / 2, h);
    }
  });
}

// The cases pin the rule: offset = (pos - lower) * length / (upper - lower), held to 0..length.
// Example: 15 in 10..20 over 190 gives 5 * 190 / 10 = 95. An empty or inverted range, or a zero
// length, gives 0. The full int range (0 gives 50, INT_MAX gives 100) shows that the difference
// and the product do not overflow.
TEST(RangeFraction, MeasuresFromTheLowerBoundWithinTheRange) {
  struct Case {
    int pos, lower, upper, length, offset;
  } cases[] = {
      {15, 10, 20, 190, 95},  {10, 10, 20, 190, 0},           {20, 10, 20, 190, 190},
      {25, 10, 20, 190, 190}, {-5, 10, 20, 190, 0},           {5, 5, 5, 190, 0},
      {5, 10, 0, 190, 0},     {0, INT_MIN, INT_MAX, 100, 50}, {INT_MAX, INT_MIN, INT_MAX, 100, 100},
      {50, 0, 100, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.offset, skin::ScaleToRange(c.pos, c.lower, c.upper, c.length))
        << c.pos << " in " << c.lower << ".." << c.upper << " over " << c.length;
  // PositionAt is the inverse. Offset 95 of 190 in 10..20 gives 15. An offset past the length is
  // held at upper, and a negative one at lower. A zero length, or an empty range with a length,
  // gives lower.
  struct Back {
    int offset, length, lower, upper, pos;
  } back[] = {
      {95, 190, 10, 20, 15},
      {190, 190, 10, 20, 20},
      {400, 190, 10, 20, 20},
      {-9, 190, 10, 20, 10},
      {50, 0, 10, 20, 10},
      {50, 100, 5, 5, 5},
      {100, 100, INT_MIN, INT_MAX, INT_MAX},
  };
  for (const Back& b : back)
    EXPECT_EQ(b.pos, skin::PositionAt(b.offset, b.length, b.lower, b.upper)) << b.offset << " of " << b.length;
}

// The white host is the parent of every control. PixelOf repaints, pumps so the paint is handled,
// then reads one pixel of a fresh capture of that window.
class RangeCtrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    skintest::EnsureGdiplus();
    m_host = std::make_unique<skintest::PaintWindow>(
        60, 60, 300, 200, [](CDC* dc) { dc->FillSolidRect(CRect(0, 0, 300, 200), RGB(255, 255, 255)); });
  }
  COLORREF PixelOf(CWnd& wnd, int x, int y) {
    wnd.RedrawWindow();
    uitest::PumpFor(20);
    return uitest::Capture(wnd.m_hWnd).At(x, y);
  }
  // Declared before m_host, so members are destroyed in reverse order: the host window goes first
  // and the lock goes last.
  uitest::ScreenLock m_screen;
  std::unique_ptr<skintest::PaintWindow> m_host;
};

// The 100 x 10 bar shows the fraction of the step image that matches the fraction of the range,
// stretched over the filled length. Half is 50 pixels of the red left half, so x = 45 is red and x
// = 60 is background. Full shows the whole image, so x = 90 reaches its blue half.
TEST_F(RangeCtrlTest, ProgressFillsTheFractionOfItsRangeFromTheLowerBound) {
  const std::wstring back = skintest::MakeSolidImage(L"p_back.png", 100, 100, kBack);
  const std::wstring stepH = TwoHalves(L"p_step_h.png", 40, 4, false, kRed, kBlue);
  const std::wstring stepV = TwoHalves(L"p_step_v.png", 4, 40, true, kRed, kBlue);
  struct Case {
    const char* what;
    bool vertical;
    int lower, upper, pos;
    // Pixels along the bar (x, or y from the top when vertical) and what they show.
    int at[3];
    COLORREF colour[3];
  } cases[] = {
      {"half of 0..100: the left half of the image", false, 0, 100, 50, {10, 45, 60}, {kRed, kRed, kBack}},
      {"half of 10..20: measured from the lower bound", false, 10, 20, 15, {10, 45, 60}, {kRed, kRed, kBack}},
      {"full", false, 0, 100, 100, {10, 45, 90}, {kRed, kRed, kBlue}},
      {"empty range draws no fill", false, 5, 5, 5, {2, 50, 95}, {kBack, kBack, kBack}},
      {"at the lower bound", false, 10, 20, 10, {2, 50, 95}, {kBack, kBack, kBack}},
      {"vertical half: the bottom half of the image", true, 0, 100, 50, {10, 60, 95}, {kBack, kBlue, kBlue}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSkinProgressCtrl bar;
    // The bar is 100 long and 10 thick. The pixel at 5 across is its middle line.
    const CRect rect = c.vertical ? CRect(10, 10, 20, 110) : CRect(10, 10, 110, 20);
    ASSERT_TRUE(bar.Create(WS_VISIBLE | (c.vertical ? PBS_VERTICAL : 0), rect, m_host.get(), 1));
    ASSERT_TRUE(bar.SetBackImage(back.c_str()));
    ASSERT_TRUE(bar.SetStepImage((c.vertical ? stepV : stepH).c_str()));
    bar.SetRange32(c.lower, c.upper);
    bar.SetPos(c.pos);
    for (int i = 0; i < 3; ++i) {
      const COLORREF seen = c.vertical ? PixelOf(bar, 5, c.at[i]) : PixelOf(bar, c.at[i], 5);
      EXPECT_EQ(c.colour[i], seen) << "at " << c.at[i] << ": " << std::hex << seen;
    }
    // Each case builds its own control, so images, range and position never carry into the next
    // case.
    bar.DestroyWindow();
  }
}

// The 100 x 10 background with fitting on makes the window 102 x 12. Position 20 of 0..100 then
// fills 20 pixels. The 8-pixel-wide glow moves along the fill.
TEST_F(RangeCtrlTest, ProgressHighlightMovesAndStartsAgainBeforeTheBar) {
  const std::wstring back = skintest::MakeSolidImage(L"p_back2.png", 100, 10, kBack);
  const std::wstring glow = skintest::MakeSolidImage(L"p_glow.png", 8, 4, kWhite);
  CSkinProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 60, 20), m_host.get(), 1));
  ASSERT_TRUE(bar.SetBackImage(back.c_str(), true));
  CRect window;
  bar.GetWindowRect(&window);
  EXPECT_EQ(102, window.Width());  // fitted: the image and 2 more
  EXPECT_EQ(12, window.Height());
  bar.SetRange32(0, 100);
  bar.SetPos(20);  // 20 pixels filled
  ASSERT_TRUE(bar.SetFloatImage(glow.c_str(), 10));
  // The offset changes only while messages are pumped. Once it passes the 20-pixel fill, it
  // restarts at -8, which is the glow's width in front of the bar, so the glow enters from hidden.
  EXPECT_TRUE(uitest::PumpUntil([&] { return bar.GetFloatOffset() >= 10; }));
  EXPECT_TRUE(uitest::PumpUntil([&] { return bar.GetFloatOffset() == -8; }));  // past the fill: minus its width
  bar.DestroyWindow();
}

// A slider 200 x 20 with a thumb of three 10 x 20 states: the channel runs
// from x = 5 to 195.
class SliderTest : public RangeCtrlTest {
 protected:
  // The button strip is three 10 x 20 states side by side: normal red, hovered magenta, pressed
  // blue. A 10-wide thumb leaves a channel of 200 - 10 = 190, from x = 5 to 195.
  void SetUp() override {
    RangeCtrlTest::SetUp();
    m_back = skintest::MakeSolidImage(L"s_back.png", 200, 20, kBack);
    m_disabled = skintest::MakeSolidImage(L"s_dis.png", 200, 20, kGrey);
    m_trace = skintest::MakeSolidImage(L"s_trace.png", 10, 4, kYellow);
    m_button = skintest::MakeImage(L"s_button.png", 30, 20, [](Gdiplus::Graphics& g) {
      Gdiplus::SolidBrush normal(Gdiplus::Color(255, 255, 0, 0)), hover(Gdiplus::Color(255, 255, 0, 255)),
          pressed(Gdiplus::Color(255, 0, 0, 255));
      g.FillRectangle(&normal, 0, 0, 10, 20);
      g.FillRectangle(&hover, 10, 0, 10, 20);
      g.FillRectangle(&pressed, 20, 0, 10, 20);
    });
    // The slider's range is 10..20 and it starts at 10, with the thumb at x = 0..10. Pixel x = 100
    // is the thumb's centre at position 15.
    ASSERT_TRUE(m_slider.Create(WS_VISIBLE | TBS_HORZ, CRect(20, 50, 220, 70), m_host.get(), 2));
    ASSERT_TRUE(m_slider.SetBackImage(m_back.c_str(), true));
    ASSERT_TRUE(m_slider.SetDisImage(m_disabled.c_str()));
    ASSERT_TRUE(m_slider.SetTraceImage(m_trace.c_str()));
    ASSERT_TRUE(m_slider.SetButtonImage(m_button.c_str()));
    m_slider.SetRange(10, 20);
    m_slider.SetPos(10);
  }
  // The cursor is parked away so the next case does not start with a hovered thumb.
  void TearDown() override {
    m_slider.DestroyWindow();
    ::SetCursorPos(2, 2);
  }
  // The real cursor goes there too: the system's own mouse moves (on a
  // capture change, say) then agree with the posted ones.
  void Mouse(UINT message, int x, int y = 10) {
    // The message is posted, not sent, so it passes the queue like real input. Every message but
    // the button-up carries MK_LBUTTON, and the pump lets the slider handle it before the next
    // check.
    CPoint screen(x, y);
    m_slider.ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    m_slider.PostMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
    uitest::PumpFor(10);
  }
  CSkinSliderCtrl m_slider;
  std::wstring m_back, m_disabled, m_trace, m_button;
};

// The thumb's left edge is (pos - 10) * 190 / 10, held to 0..190. Positions 25 and 3 are kept at
// the ends. The yellow trace covers only the top 4 rows from the channel start to the thumb.
// Disabling swaps the whole background for the grey image.
TEST_F(SliderTest, ThumbAndTraceFollowThePosition) {
  EXPECT_EQ(CRect(5, 0, 195, 20), m_slider.GetChannelRectangle());
  struct Case {
    int pos;
    int thumbLeft;
  } cases[] = {{10, 0}, {15, 95}, {20, 190}, {25, 190}, {3, 0}};
  for (const Case& c : cases) {
    m_slider.SetPos(c.pos);
    EXPECT_EQ(c.thumbLeft, m_slider.GetThumbRectangle().left) << c.pos;
  }
  m_slider.SetPos(15);
  EXPECT_EQ(15, m_slider.GetPos());
  EXPECT_EQ(kRed, PixelOf(m_slider, 100, 10));   // thumb, first state
  EXPECT_EQ(kYellow, PixelOf(m_slider, 50, 1));  // trace before the thumb
  EXPECT_EQ(kBack, PixelOf(m_slider, 50, 10));   // below the trace's height
  EXPECT_EQ(kBack, PixelOf(m_slider, 150, 1));   // after the thumb
  m_slider.EnableWindow(FALSE);
  EXPECT_EQ(kGrey, PixelOf(m_slider, 150, 10));
}

// The first click hits the channel, not the thumb at 0..10. It moves 95 pixels into the channel:
// 95 * 10 / 190 = 5, so the position becomes 15. The next press lands on the thumb, which is now
// at 95..105, and starts a drag that holds the capture.
TEST_F(SliderTest, ClickOnTheChannelAndDragOfTheThumbSetThePosition) {
  Mouse(WM_LBUTTONDOWN, 100);  // the middle of the channel
  Mouse(WM_LBUTTONUP, 100);
  EXPECT_EQ(15, m_slider.GetPos());

  Mouse(WM_MOUSEMOVE, 100);  // over the thumb: hovered
  EXPECT_EQ(kMagenta, PixelOf(m_slider, 100, 10));
  Mouse(WM_LBUTTONDOWN, 100);
  EXPECT_EQ(kBlue, PixelOf(m_slider, 100, 10));  // pressed
  EXPECT_EQ(m_slider.m_hWnd, ::GetCapture());
  Mouse(WM_MOUSEMOVE, 150);
  EXPECT_EQ(17, m_slider.GetPos());  // 10 + 145 * 10 / 190
  Mouse(WM_MOUSEMOVE, 195);
  EXPECT_EQ(20, m_slider.GetPos());  // the channel's end
  Mouse(WM_MOUSEMOVE, 400);
  EXPECT_EQ(20, m_slider.GetPos());  // beyond it: held at the bound
  Mouse(WM_LBUTTONUP, 400);
  EXPECT_EQ(nullptr, ::GetCapture());
  // This move still carries MK_LBUTTON from Mouse, yet without a press that started a drag the
  // position stays.
  Mouse(WM_MOUSEMOVE, 20);  // moves without a drag do nothing
  EXPECT_EQ(20, m_slider.GetPos());
  // The thumb sits at 190..200 and the pointer is at x = 20, so the thumb is drawn in its normal
  // state.
  EXPECT_EQ(kRed, PixelOf(m_slider, 192, 10));
}

// Once a click gave it the focus, the keys move the position, and the drawn
// thumb goes with it.
TEST_F(SliderTest, TheThumbFollowsTheKeys) {
  // The click puts the position at 15, and each key then moves from there. Right gives 16, with
  // the thumb at 6 * 190 / 10 = 114. The key-up lParam sets the previous-state and transition bits
  // with a repeat count of 1, as a real release has.
  Mouse(WM_LBUTTONDOWN, 100);
  Mouse(WM_LBUTTONUP, 100);
  ASSERT_EQ(m_slider.m_hWnd, ::GetFocus());
  struct Case {
    WPARAM key;
    int pos;
    int thumbLeft;
  } cases[] = {
      {VK_RIGHT, 16, 114}, {VK_RIGHT, 17, 133}, {VK_LEFT, 16, 114}, {VK_END, 20, 190}, {VK_HOME, 10, 0},
  };
  for (const Case& c : cases) {
    m_slider.SendMessage(WM_KEYDOWN, c.key, 1);
    m_slider.SendMessage(WM_KEYUP, c.key, 0xC0000001);
    EXPECT_EQ(c.pos, m_slider.GetPos()) << c.key;
    EXPECT_EQ(c.thumbLeft, m_slider.GetThumbRectangle().left) << c.key;
    // Drawn there (hovered or not: the pointer stayed where the click was).
    const COLORREF thumb = PixelOf(m_slider, c.thumbLeft + 5, 10);
    EXPECT_TRUE(thumb == kRed || thumb == kMagenta) << c.key << " " << thumb;
  }
  // After Home the thumb lies at 0..10, so the clicked spot at 100 is plain background again.
  EXPECT_EQ(kBack, PixelOf(m_slider, 100, 10));  // and not where it was clicked
}

// With the range 5..5, setting 7 reads back as 5. A click anywhere cannot move the thumb off x =
// 0, which shows the normal red state because the pointer is at 150.
TEST_F(SliderTest, EmptyRangeKeepsTheThumbAtTheStart) {
  m_slider.SetRange(5, 5);
  m_slider.SetPos(7);
  EXPECT_EQ(5, m_slider.GetPos());
  EXPECT_EQ(0, m_slider.GetThumbRectangle().left);
  Mouse(WM_LBUTTONDOWN, 150);
  Mouse(WM_LBUTTONUP, 150);
  EXPECT_EQ(5, m_slider.GetPos());
  EXPECT_EQ(kRed, PixelOf(m_slider, 5, 10));
}

// The case uses real input and is skipped when the system will not move the cursor within 1000.
TEST_F(SliderTest, DragWithTheRealCursor) {
  CRect window;
  m_slider.GetWindowRect(&window);
  ::SetCursorPos(window.left + 5, window.top + 10);  // over the thumb at 10
  if (!uitest::PumpUntil(
          [&] {
            POINT p;
            ::GetCursorPos(&p);
            return p.x == window.left + 5;
          },
          1000))
    GTEST_SKIP() << "the system does not move the cursor";
  INPUT down[2] = {};
  down[0].type = down[1].type = INPUT_MOUSE;
  down[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  down[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  // Absolute input is scaled to 0..65535 over the primary screen. Client x = 102 is 97 into the
  // channel: 97 * 10 / 190 = 5, so the expected position is 15.
  down[1].mi.dx = (window.left + 102) * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
  down[1].mi.dy = (window.top + 10) * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
  ::SendInput(2, down, sizeof(INPUT));
  // The PumpUntil results are not checked. A timeout shows up in the expectations that follow.
  uitest::PumpUntil([&] { return m_slider.GetPos() == 15; }, 1500);
  INPUT up = {};
  up.type = INPUT_MOUSE;
  up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
  ::SendInput(1, &up, sizeof(INPUT));
  uitest::PumpUntil([&] { return ::GetCapture() == nullptr; }, 1500);
  EXPECT_EQ(15, m_slider.GetPos());
  EXPECT_EQ(nullptr, ::GetCapture());
  ::SetCursorPos(2, 2);
}

}  // namespace
