/*
 * Table-driven check of SplitText: each case gives the text, the delimiter and the expected
 * pieces.
 */
#include "services/text/split_text.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitTextTest, KeepsNonEmptyPiecesInOrder) {
  using Pieces = std::vector<std::string>;
  const std::tuple<std::string, std::string, Pieces> cases[] = {
      {",a,,b,", ",", {"a", "b"}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"http://a/,http://b/", ",", {"http://a/", "http://b/"}},
      {"one", ",", {"one"}},
      {"a::b:c", "::", {"a", "b:c"}},
      {":a::b", "::", {"a", "b"}},  // leading delimiter characters are skipped
  };
  // Streaming the input text names the failing case. In ":a::b" the leading ':' is skipped as a
  // character of "::".
  for (const auto& c : cases) EXPECT_EQ(SplitText(std::get<0>(c), std::get<1>(c)), std::get<2>(c)) << std::get<0>(c);
}

}  // namespace
