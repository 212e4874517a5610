#include "services/text/utf_conversion.h"

#include <gtest/gtest.h>

namespace {

TEST(UtfConversionTest, Utf8ToUtf16FollowsTheLeadByteRule) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"abc", u"abc"},
      {"\xe4\xb8\xad\xe6\x96\x87", u"\u4e2d\u6587"},  // 中文
      {"\xc3\xa9", u"\u00e9"},
      {"a\0b", u"a"},  // stops at a zero byte (within the literal)
      {"\xc3", u""},   // cut short by the end
      {"x\xe4\xb8", u"x"},
      {"\xf0\x9f\x98\x80", u"\U0001F600"},  // beyond U+FFFF: a surrogate pair
      {"\xf0\x90\x80\x80\xf4\x8f\xbf\xbf", u"\U00010000\U0010FFFF"},
      {"\xf8\x88\x80\x80\x80", u"\ufffd"},  // beyond U+10FFFF: no such character
      {"\xc3\x29", u"\u00e9"},              // continuation marker bits are not checked
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.first), c.second);
  EXPECT_EQ(Utf8ToUtf16(std::string("a\0b", 3)), u"a");
}

TEST(UtfConversionTest, Utf16ToUtf8WritesOneToFourBytesPerCharacter) {
  const std::u16string high(1, char16_t(0xD83D)), low(1, char16_t(0xDE00));
  const std::pair<std::u16string, std::string> cases[] = {
      {u"A\u00e9\u4e2d", "A\xc3\xa9\xe4\xb8\xad"},
      {u"\u07ff\u0800\uffff", "\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"},  // the edges of two and three bytes
      {u"\U0001F600", "\xf0\x9f\x98\x80"},                          // a surrogate pair: one character
      {u"x\U00010000\U0010FFFF", "x\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      {high, "\xef\xbf\xbd"},  // a lone half: U+FFFD
      {low + u"a",
       "\xef\xbf\xbd"
       "a"},
      {high + u"a" + low,
       "\xef\xbf\xbd"
       "a"
       "\xef\xbf\xbd"},
      {low + high, "\xef\xbf\xbd\xef\xbf\xbd"},  // halves in the wrong order
      {high + high + low, "\xef\xbf\xbd\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.first), c.second);
}

TEST(UtfConversionTest, LongTextsConvertWhole) {
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16("\xf0\x9f\x98\x80 ok")), "\xf0\x9f\x98\x80 ok");
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "\xe4\xb8\xad";
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide.size(), 2000u);
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(UtfConversionTest, WideTextsKeepEveryCharacterBothWays) {
  const std::pair<std::wstring, std::string> cases[] = {
      {L"A\u00e9\u4e2d", "A\xc3\xa9\xe4\xb8\xad"},
      {L"\U0001F600 ok", "\xf0\x9f\x98\x80 ok"},  // beyond U+FFFF: one character, four bytes
      {L"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WideToUtf8(c.first), c.second);
    EXPECT_EQ(Utf8ToWide(c.second), c.first);
  }
  EXPECT_EQ(Utf8ToWide("a\xc3"), L"a");  // a sequence cut short is dropped, as in Utf8ToUtf16
}

}  // namespace
