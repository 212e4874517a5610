/*
 * Tests CVersion parsing, formatting and its two comparisons. A text with anything other than
 * digits and dots is refused whole, empty pieces are skipped, pieces after the fourth are dropped,
 * and a refused text keeps the earlier value.
 */
#include <gtest/gtest.h>

#include "release/version.h"

namespace {

TEST(Version, ParsesTexts) {
  const struct {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"1.2", "1.2.0.0"}, {"1..2", "1.2.0.0"}, {"1.2.3.4.5", "1.2.3.4"},       {"1.2.3.4b", "0.0.0.0"},
      {"", "0.0.0.0"},    {".7.", "7.0.0.0"},  {"10.20.30.40", "10.20.30.40"},
  };
  for (const auto& c : cases) EXPECT_EQ(CVersion(c.text).Format(), c.formatted) << c.text;
}

TEST(Version, ParseKeepsEarlierComponents) {
  CVersion version("5.6.7.8");
  // "1.2" sets only c0 and c1, so c2 and c3 keep 7 and 8; "9-x" has a dash and changes nothing.
  version.Parse("1.2");
  EXPECT_EQ(version.Format(), "1.2.7.8");
  version.Parse("9-x");
  EXPECT_EQ(version.Format(), "1.2.7.8");
  EXPECT_FALSE(version.IsZero());
  EXPECT_TRUE(CVersion("0.0").IsZero());
}

TEST(Version, OrderAndComponentWiseTest) {
  const struct {
    const char* a;
    const char* b;
    bool less;
    bool atLeastEach;
  } cases[] = {
      {"1.0.0.9", "1.0.1.0", true, false},  {"1.0.1.0", "1.0.1.0", false, true}, {"2.0.0.0", "1.5.0.0", false, false},
      {"1.2.0.0", "1.1.5.0", false, false}, {"1.2.3.4", "1.2.3.3", false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CVersion::IsLess(CVersion(c.a), CVersion(c.b)), c.less) << c.a << " " << c.b;
    EXPECT_EQ(CVersion::IsAtLeastEach(CVersion(c.a), CVersion(c.b)), c.atLeastEach) << c.a << " " << c.b;
  }
}

}  // namespace
