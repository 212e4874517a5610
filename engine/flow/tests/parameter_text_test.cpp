/*
 * Checks SplitParameterText on small texts covering empty pieces, repeated names, wrong part
 * counts, a trailing '&' and empty input, and checks that repeated calls add to one map.
 */
#include <gtest/gtest.h>

#include "flow/parameter_text.h"

namespace {

TEST(ParameterText, SplitsPairsByTheRules) {
  const struct {
    const char* text;
    ParameterMap expected;
  } cases[] = {
      {"a=1&&b=2&c", {{"a", "1"}, {"b", "2"}}},
      {"k=1&k=2", {{"k", "2"}}},
      {"a=&a=b=c&=b", {{"", "b"}}},
      {"x=1&", {{"x", "1"}}},
      {"", {}},
  };
  // In the third case "a=" splits into the single part "a", because the trailing empty piece is
  // dropped, so only "=b" survives, under the empty name.
  for (const auto& c : cases) {
    ParameterMap parameters;
    SplitParameterText(c.text, &parameters);
    EXPECT_EQ(parameters, c.expected) << c.text;
  }
}

TEST(ParameterText, LaterCallsAccumulate) {
  ParameterMap parameters;
  SplitParameterText("a=1&b=2", &parameters);
  SplitParameterText("b=3&c=4", &parameters);
  // "b" is replaced by the second call, while "a" from the first call stays.
  EXPECT_EQ(parameters, (ParameterMap{{"a", "1"}, {"b", "3"}, {"c", "4"}}));
}

}  // namespace
