/*
 * Checks that unreserved bytes pass through unchanged and that all others, including zero, 0xff
 * and UTF-8 sequences, become upper-case escapes.
 */
#include <gtest/gtest.h>
#include "codecs/percent_encoding.h"

TEST(PercentEncoding, KeepsOnlyUnreservedBytes) {
  EXPECT_EQ("AZaz09-_.~", PercentEncode("AZaz09-_.~"));
  EXPECT_EQ("%20%25%2F%3F%23%26%3D%2B%0D%0A%00%FF", PercentEncode(std::string(" %/?#&=+\r\n\0\xff", 12)));
  EXPECT_EQ("%E4%BE%8B", PercentEncode("\xE4\xBE\x8B"));  // UTF-8 bytes one by one
  EXPECT_EQ("", PercentEncode(""));
}
