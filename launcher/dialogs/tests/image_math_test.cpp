// The launcher's pure image and text helpers: premultiplied alpha, the screen
// scale factor, and the placeholder of the table's message texts.
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>
#include "dialogs/message_text.h"
#include "dialogs/premultiply.h"
#include "dialogs/ui_scale.h"

TEST(PremultiplyAlpha, ScalesColoursByAlphaTruncatingAndKeepsAlpha) {
  // Two rows of two pixels (B, G, R, A), each row followed by 4 padding bytes.
  std::vector<std::uint8_t> image = {
      200, 100, 255, 128, 10, 20, 30, 0, 0xAA, 0xAA, 0xAA, 0xAA,
      255, 1,   254, 255, 90, 60, 30, 1, 0xBB, 0xBB, 0xBB, 0xBB,
  };
  PremultiplyAlpha(image.data(), 12, 2, 2);
  const std::vector<std::uint8_t> expected = {
      100, 50, 128, 128, 0, 0, 0, 0, 0xAA, 0xAA, 0xAA, 0xAA,  // 200*128/255 = 100.39 -> 100
      255, 1,  254, 255, 0, 0, 0, 1, 0xBB, 0xBB, 0xBB, 0xBB,  // padding untouched
  };
  EXPECT_EQ(expected, image);
}

TEST(PremultiplyAlpha, WalksBottomUpImagesWithANegativePitch) {
  std::vector<std::uint8_t> image = {100, 100, 100, 51, 100, 100, 100, 255};  // row 1, then row 0
  PremultiplyAlpha(image.data() + 4, -4, 1, 2);
  EXPECT_EQ((std::vector<std::uint8_t>{20, 20, 20, 51, 100, 100, 100, 255}), image);
}

TEST(PremultiplyAlpha, IgnoresEmptyImages) {
  std::uint8_t pixel[4] = {9, 9, 9, 0};
  PremultiplyAlpha(nullptr, 4, 1, 1);
  PremultiplyAlpha(pixel, 4, 0, 1);
  EXPECT_EQ(9, pixel[0]);
}

TEST(ComputeUiScale, GrowsOnlyOnVeryLargeScreens) {
  struct Case {
    int w, h;
    float scale;
  } cases[] = {
      {1920, 1080, 1.0f},  // not above 1920
      {2560, 1440, 1440 * 1.5f / 1920},
      {3840, 2160, 2160 * 1.5f / 1920},
      {1440, 2560, 1440 * 1.5f / 1680},  // portrait, above 1680 high
      {1080, 1680, 1.0f},                // not above 1680
      {3000, 3000, 1.0f},                // square: neither wider nor higher
      {1024, 768, 1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(c.scale, ComputeUiScaleFor(c.w, c.h)) << c.w << "x" << c.h;
}

TEST(FillPlaceholder, PutsTheValueAtTheFirstPlaceholderAndKeepsEverythingElse) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* value;
    const wchar_t* expected;
  } cases[] = {
      {L"账号 %s 已存在", L"abc", L"账号 abc 已存在"},
      {L"%s", L"", L""},
      {L"no placeholder", L"x", L"no placeholder"},
      {L"%d %n %x then %s and %s", L"v", L"%d %n %x then v and %s"},  // nothing else is a format
      {L"%s!", L"%s%n", L"%s%n!"},                                    // the value is not expanded again
      {L"100%", L"x", L"100%"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FillPlaceholder(c.pattern, c.value)) << c.pattern;
}

TEST(FillNumber, PutsTheNumberAtTheFirstPlaceholderOnly) {
  struct Case {
    const wchar_t* pattern;
    int value;
    const wchar_t* expected;
  } cases[] = {
      {L"%d秒后重发", 59, L"59秒后重发"},
      {L"Resend in %ds", 1, L"Resend in 1s"},
      {L"%s %n %d %d", 7, L"%s %n 7 %d"},  // nothing else is a format
      {L"no placeholder", 3, L"no placeholder"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FillNumber(c.pattern, c.value)) << c.pattern;
}
