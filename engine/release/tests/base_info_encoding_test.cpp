/*
 * Tests DecodeBaseInfo on base64 padded with '*' instead of '='. Whitespace anywhere is skipped,
 * foreign characters or broken ends make it fail, and a decoded value may be at most 4095 bytes.
 */
#include <gtest/gtest.h>

#include "release/base_info_encoding.h"

namespace {

TEST(BaseInfoEncoding, DecodesTheStarFilledVariant) {
  const struct {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"QQ**", "A"},
      {"QUI*", "AB"},
      {"QUJD", "ABC"},
      {" QU\tJD\r\nRA** ", "ABCD"},
      {"QUJD", "ABC"},
      {"", ""},
      {"YT0xJmI9Mg**", "a=1&b=2"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_TRUE(DecodeBaseInfo(c.text, &out)) << c.text;
    EXPECT_EQ(out, c.decoded) << c.text;
  }
}

TEST(BaseInfoEncoding, RejectsForeignCharactersAndBrokenEnds) {
  for (const char* text : {"QQ==", "QU-D", "QUJD!", "Q", "QQ*QQ", "QUJ\x80"}) {
    std::string out = "kept";
    EXPECT_FALSE(DecodeBaseInfo(text, &out)) << text;
    // A failed decode leaves the output string as it was.
    EXPECT_EQ(out, "kept") << text;
  }
}

TEST(BaseInfoEncoding, LongestAcceptedValueIs4095Bytes) {
  std::string out;
  // 5460 characters are 1365 groups of four, each giving 3 bytes, so 4095 bytes; 5464 characters
  // give 1366 groups, 4098 bytes, which is over the limit.
  EXPECT_TRUE(DecodeBaseInfo(std::string(5460, 'Q'), &out));  // 4095 bytes
  EXPECT_EQ(out.size(), 4095u);
  EXPECT_FALSE(DecodeBaseInfo(std::string(5464, 'Q'), &out));  // 4098 bytes
}

}  // namespace
