// The client's requests: each needed stored chunk fetched once, adjacent
// ones in one range, ranges kept to their limit; and the set of chunks it has.
#include <gtest/gtest.h>

#include "chunks/range_plan.h"

namespace chunks {
namespace {

std::vector<std::vector<std::uint64_t>> Ranges(const std::vector<PackRange>& ranges) {
  std::vector<std::vector<std::uint64_t>> out;
  for (const PackRange& r : ranges) out.push_back({r.pack, r.begin, r.end});
  return out;
}

TEST(RangePlan, JoinsAdjacentChunksAndKeepsPacksApart) {
  struct Case {
    const char* what;
    std::vector<StoredSpan> spans;
    std::uint64_t maxGap, maxRange;
    std::vector<std::vector<std::uint64_t>> expected;  // pack, begin, end
  };
  const Case cases[] = {
      {"adjacent, out of order", {{0, 200, 100}, {0, 8, 92}, {0, 100, 100}}, 0, 1000, {{0, 8, 300}}},
      {"a gap splits", {{0, 8, 92}, {0, 101, 50}}, 0, 1000, {{0, 8, 100}, {0, 101, 151}}},
      {"a gap within the allowance joins", {{0, 8, 92}, {0, 101, 50}}, 1, 1000, {{0, 8, 151}}},
      {"two packs", {{1, 8, 10}, {0, 18, 10}, {0, 8, 10}}, 0, 1000, {{0, 8, 28}, {1, 8, 18}}},
      {"the same chunk twice", {{0, 8, 10}, {0, 8, 10}, {0, 18, 5}}, 0, 1000, {{0, 8, 23}}},
      {"the limit splits", {{0, 0, 400}, {0, 400, 400}, {0, 800, 400}}, 0, 1000, {{0, 0, 800}, {0, 800, 1200}}},
      {"a chunk over the limit alone", {{0, 0, 5000}, {0, 5000, 10}}, 0, 1000, {{0, 0, 5000}, {0, 5000, 5010}}},
      {"nothing", {}, 0, 1000, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Ranges(PlanRanges(c.spans, c.maxGap, c.maxRange)), c.expected) << c.what;
  EXPECT_EQ(RangeHeaderValue({0, 8, 300}), "bytes=8-299");
}

TEST(ChunkPrefixSet, FindsWhatWasAddedAndLittleElse) {
  ChunkPrefixSet set;
  ChunkId a{}, b{};
  a[0] = 1;
  b[7] = 2;
  set.Add(a);
  set.Add(b);
  set.Add(a);
  set.Seal();
  EXPECT_EQ(set.Size(), 2u);
  EXPECT_TRUE(set.MayHave(a));
  EXPECT_TRUE(set.MayHave(b));
  EXPECT_FALSE(set.MayHave(ChunkId{}));
  ChunkId other = a;
  other[31] = 9;  // same prefix: a candidate, which the SHA-256 of the bytes decides
  EXPECT_TRUE(set.MayHave(other));
}

}  // namespace
}  // namespace chunks
