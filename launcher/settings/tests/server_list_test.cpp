// The settings service's reply becomes the engine's two server keys.
#include "settings/server_list.h"

#include <gtest/gtest.h>

#include "settings/tests/memory_profile_store.h"

namespace {

const char kUrl1[] = "SERVERVER_FILENAME_URL";
const char kUrl2[] = "SERVERVER_FILENAME_URL2";

struct Stored {
  std::string url1, url2;
};

// Seeds both server keys with "old1" and "old2", so each case shows which key ApplyServerList
// changed and which it left alone. The outcome is checked before the keys are read back.
Stored Apply(const std::string& reply, ServerListOutcome expected) {
  MemoryProfileStore store;
  store.Write(kConfigLoadFile, "OPTION", kUrl1, "old1");
  store.Write(kConfigLoadFile, "OPTION", kUrl2, "old2");
  EXPECT_EQ(expected, ApplyServerList(store, reply)) << reply;
  return Stored{store.Value(kConfigLoadFile, "OPTION", kUrl1), store.Value(kConfigLoadFile, "OPTION", kUrl2)};
}

// The reply is split at commas and empty pieces are dropped. One piece fills both keys, two pieces
// fill one key each, and three or more set only the first key.
TEST(ServerListTest, OneTwoAndThreePieces) {
  struct Case {
    std::string reply, url1, url2;
  };
  for (const Case& c : {
           Case{"http://a/", "http://a/", "http://a/"},                 // one piece: both keys
           Case{"http://a/,https://b/", "http://a/", "https://b/"},     // two pieces
           Case{"http://a/,http://b/,http://c/", "http://a/", "old2"},  // three: the second key stays
           Case{",http://a/,,http://b/,", "http://a/", "http://b/"},    // empty pieces are dropped
           Case{"http://a/,http://b/\r\n", "http://a/", "http://b/"},   // the line break ends the reply
           Case{"http://a/\n", "http://a/", "http://a/"},
       }) {
    const Stored stored = Apply(c.reply, ServerListOutcome::kWritten);
    EXPECT_EQ(c.url1, stored.url1) << c.reply;
    EXPECT_EQ(c.url2, stored.url2) << c.reply;
  }
}

// The whole reply is first stored under the first key and then overwritten by the first piece.
// With three pieces the second key is never written, which is why "old2" survives in the case
// above.
TEST(ServerListTest, WholeReplyIsWrittenBeforeTheFirstPiece) {
  // The store records every write: the whole body first, then the pieces.
  using Writes = std::vector<std::string>;
  MemoryProfileStore store;
  ASSERT_EQ(ServerListOutcome::kWritten, ApplyServerList(store, "http://a/,http://b/"));
  EXPECT_EQ((Writes{std::string(kUrl1) + "=http://a/,http://b/", std::string(kUrl1) + "=http://a/",
                    std::string(kUrl2) + "=http://b/"}),
            store.written());
  MemoryProfileStore three;
  ASSERT_EQ(ServerListOutcome::kWritten, ApplyServerList(three, "http://a/,http://b/,http://c/"));
  EXPECT_EQ((Writes{std::string(kUrl1) + "=http://a/,http://b/,http://c/", std::string(kUrl1) + "=http://a/"}),
            three.written());
}

// An empty reply, or one holding only a line break, gives kNothing and touches neither key.
TEST(ServerListTest, EmptyReplyWritesNothing) {
  for (const char* reply : {"", "\r\n"}) {
    const Stored stored = Apply(reply, ServerListOutcome::kNothing);
    EXPECT_EQ("old1", stored.url1);
    EXPECT_EQ("old2", stored.url2);
  }
}

// A single piece that fails IsHttpUrl refuses the whole reply, even after a valid first piece.
// Text after a line break is refused, while a trailing line break alone is dropped, and a reply of
// bare commas is refused rather than treated as empty.
TEST(ServerListTest, ARepliedAddressThatIsNoHttpAddressRefusesTheReply) {
  for (const char* reply : {"ftp://a/", "http://a/,file:///c:/windows/", "\\\\evil\\share", "http://a/\r\nx=1",
                            "http://a/,javascript:x", "http://a/\x01", ",,,", "not a list"}) {
    const Stored stored = Apply(reply, ServerListOutcome::kRefused);
    EXPECT_EQ("old1", stored.url1) << reply;
    EXPECT_EQ("old2", stored.url2) << reply;
  }
}

}  // namespace
