/*
 * Checks the body format, the drop rules, each posting rule at its boundary, the interval restart
 * after a post, and the endpoint choice by gameEnv.
 */
#include "stats/stat_record_list.h"

#include <gtest/gtest.h>

#include "stats/stat_endpoint.h"

namespace {

constexpr int64_t kStart = 1000000;

TEST(StatRecordList, BodyJoinsTheWaitingRecordsInOrder) {
  StatRecordList list(kStart);
  for (const char* text : {"{\"a\": 1}", "{\"b\": 2}", "{\"c\": 3}"}) ASSERT_TRUE(list.Append(text));
  std::string body;
  ASSERT_TRUE(list.TakeBatch(/*timed=*/false, /*forced=*/true, kStart, &body));
  EXPECT_EQ("json=[{\"a\": 1},{\"b\": 2},{\"c\": 3}]", body);
  EXPECT_EQ(0u, list.Waiting());
}

TEST(StatRecordList, EmptyTextsAndThe201stAreDropped) {
  StatRecordList list(kStart);
  EXPECT_FALSE(list.Append(""));
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(list.Append("{}")) << i;
  EXPECT_FALSE(list.Append("{\"late\": 1}"));
  EXPECT_EQ(200u, list.Waiting());
}

TEST(StatRecordList, PostsOnlyWhenARuleHolds) {
  struct Case {
    int waiting;
    bool timed;
    bool forced;
    int64_t secondsSinceLastPost;
    bool posts;
  };
  // Cases sit on boundaries: 20 waiting is not above the limit but 21 is, 120 s is not past the
  // interval but 121 is, 1000 s counts only when timed, and an empty list never posts even when
  // forced.
  const Case cases[] = {
      {0, false, true, 0, false},     {1, false, true, 0, true},    {20, false, false, 0, false},
      {21, false, false, 0, true},    {1, true, false, 120, false}, {1, true, false, 121, true},
      {1, false, false, 1000, false},
  };
  for (const Case& c : cases) {
    StatRecordList list(kStart);
    for (int i = 0; i < c.waiting; ++i) list.Append("{}");
    std::string body;
    EXPECT_EQ(c.posts, list.TakeBatch(c.timed, c.forced, kStart + c.secondsSinceLastPost, &body))
        << c.waiting << " waiting, timed " << c.timed << ", forced " << c.forced << ", " << c.secondsSinceLastPost
        << " s";
    // A post takes every record; a declined call keeps them all.
    EXPECT_EQ(c.posts ? 0u : static_cast<size_t>(c.waiting), list.Waiting());
  }
}

TEST(StatRecordList, APostRestartsTheInterval) {
  StatRecordList list(kStart);
  list.Append("{}");
  std::string body;
  ASSERT_TRUE(list.TakeBatch(true, false, kStart + 121, &body));
  list.Append("{}");
  // The post at start plus 121 became the last post, so start plus 240 is only 119 s later; start
  // plus 242 is 121 s later and posts.
  EXPECT_FALSE(list.TakeBatch(true, false, kStart + 240, &body));
  EXPECT_TRUE(list.TakeBatch(true, false, kStart + 242, &body));
}

TEST(StatEndpoint, ChosenByGameEnv) {
  const StatEndpoints endpoints{"domestic", "internal", "overseas"};
  // Covers both ends of the internal range and a negative value.
  const std::pair<int, const char*> cases[] = {{0, "domestic"},  {1, "internal"},  {5, "internal"}, {9, "internal"},
                                               {-1, "internal"}, {10, "overseas"}, {42, "overseas"}};
  for (const auto& c : cases) EXPECT_EQ(c.second, SelectStatEndpoint(c.first, endpoints)) << c.first;
}

}  // namespace
