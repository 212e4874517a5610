#include "services/utf_conversion.h"

#include <gtest/gtest.h>

namespace {

TEST(UtfConversionTest, Utf8ToUtf16FollowsTheLeadByteRule) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"abc", u"abc"},
      {"\xe4\xb8\xad\xe6\x96\x87", u"\u4e2d\u6587"},  // 中文
      {"\xc3\xa9", u"\u00e9"},
      {"a\0b", u"a"},                                  // stops at a zero byte (within the literal)
      {"\xc3", u""},                                   // cut short by the end
      {"x\xe4\xb8", u"x"},
      {"\xf0\x9f\x98\x80", std::u16string(1, char16_t(0xf600))},  // U+1F600 cut to 16 bits
      {"\xc3\x29", u"\u00e9"},                         // continuation marker bits are not checked
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.first), c.second);
  EXPECT_EQ(Utf8ToUtf16(std::string("a\0b", 3)), u"a");
}

TEST(UtfConversionTest, Utf16ToUtf8WritesOneToThreeBytesPerUnit) {
  EXPECT_EQ(Utf16ToUtf8(u"A\u00e9\u4e2d"), "A\xc3\xa9\xe4\xb8\xad");
  // A surrogate pair is written half by half.
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600"), "\xed\xa0\xbd\xed\xb8\x80");
}

TEST(UtfConversionTest, LongTextsConvertWhole) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "\xe4\xb8\xad";
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide.size(), 2000u);
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

}  // namespace
