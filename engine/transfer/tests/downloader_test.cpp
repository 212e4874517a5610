/*
 * Checks the Downloader's HTTP behaviour against the fault server and nginx: the Range header each
 * call sends, which statuses count as success, the memory mode's fixed buffer, and POST bodies.
 * Each test puts a fresh tag in its query, so RecordedRanges(tag) returns only that test's Range
 * headers, in the order they were sent. Downloaders are reused within a test, and Received,
 * ResponseCode and Buffer are read after each call as the result of that call alone.
 */
#include "transfer/downloader.h"

#include <gtest/gtest.h>

#include "transfer/tests/transfer_test_support.h"

namespace {

using transfer_test::FaultServer;
using transfer_test::NewTag;
using transfer_test::Pattern;
using transfer_test::RecordedRanges;

TEST(Downloader, AsksForTheRangeItIsGiven) {
  const std::string tag = NewTag();
  const std::string url = FaultServer() + "/data/300000?tag=" + tag;
  Downloader downloader;
  EXPECT_TRUE(DownloadToFile(transfer_test::WorkFile("range.bin").c_str(), &downloader, url.c_str()));
  EXPECT_TRUE(downloader.Download(url.c_str(), 100, 0));
  EXPECT_TRUE(downloader.Download(url.c_str(), 10, 5));
  EXPECT_TRUE(Request(&downloader, url.c_str()));
  // Offsets past 4 GiB keep all their digits (the server answers 416).
  EXPECT_FALSE(downloader.Download(url.c_str(), 5000000000LL, 0));
  EXPECT_EQ(416, downloader.ResponseCode());
  // In call order: DownloadToFile asks from 0 with no end, length 0 leaves the range open
  // ("bytes=100-"), 10 with length 5 gives "bytes=10-14", and Request asks for 204800 bytes, the
  // size of the memory buffer.
  const std::vector<std::string> expected = {"bytes=0-", "bytes=100-", "bytes=10-14", "bytes=0-204799",
                                             "bytes=5000000000-"};
  EXPECT_EQ(expected, RecordedRanges(tag));
}

// Success means a status below 300; the failing statuses are still reported by ResponseCode, and a
// 302 is not treated as a success here.
TEST(Downloader, SucceedsOnlyBelowStatus300) {
  struct Case {
    const char* path;
    bool result;
    long code;
  };
  const Case cases[] = {
      {"/data/1000", true, 206},   {"/full/1000", true, 200},   {"/status/204", true, 204},
      {"/status/302", false, 302}, {"/status/404", false, 404}, {"/status/500", false, 500},
  };
  for (const Case& c : cases) {
    Downloader downloader;
    EXPECT_EQ(c.result, downloader.Download((FaultServer() + c.path).c_str(), 0, 0)) << c.path;
    EXPECT_EQ(c.code, downloader.ResponseCode()) << c.path;
  }
}

// Request asks for bytes 0-204799, but /full ignores ranges and sends 300000 bytes with 200; only
// the first 204800 are kept, and the next request writes into the same buffer address.
TEST(Downloader, MemoryModeKeepsTheFirst204800BytesInOneReusedBuffer) {
  Downloader downloader;
  const std::string url = FaultServer() + "/full/300000";  // ignores the range: 300000 bytes arrive
  ASSERT_TRUE(Request(&downloader, url.c_str()));
  EXPECT_EQ(200, downloader.ResponseCode());
  ASSERT_EQ(204800, downloader.Received());
  EXPECT_TRUE(Pattern(0, 204800) == std::string(downloader.Buffer(), 204800));

  const char* first = downloader.Buffer();
  ASSERT_TRUE(Request(&downloader, (FaultServer() + "/full/10").c_str()));
  EXPECT_EQ(first, downloader.Buffer());
  EXPECT_EQ(10, downloader.Received());
  EXPECT_EQ(Pattern(0, 10), std::string(downloader.Buffer(), 10));
}

// nginx honours ranges, so even a whole-file download (bytes=0-) gets 206; offset 100 of the
// 300000-byte file yields 299900 bytes, and Request gets the first 204800.
TEST(Downloader, NginxAnswersRangesWith206) {
  const std::string content = Pattern(3, 300003);
  const std::string url = transfer_test::PutNginxFile("range.bin", content);
  Downloader downloader;
  const std::string path = transfer_test::WorkFile("nginx.bin");
  ASSERT_TRUE(DownloadToFile(path.c_str(), &downloader, url.c_str()));
  EXPECT_EQ(206, downloader.ResponseCode());
  EXPECT_TRUE(content == transfer_test::ReadFile(path));

  ASSERT_TRUE(downloader.Download(url.c_str(), 100, 0));
  EXPECT_EQ(206, downloader.ResponseCode());
  EXPECT_EQ(300000 - 100, downloader.Received());

  ASSERT_TRUE(Request(&downloader, url.c_str()));
  EXPECT_EQ(206, downloader.ResponseCode());
  EXPECT_TRUE(content.substr(0, 204800) ==
              std::string(downloader.Buffer(), static_cast<size_t>(downloader.Received())));

  Downloader missing;
  EXPECT_FALSE(missing.Download((transfer_test::Nginx() + "/no-such-file").c_str(), 0, 0));
  EXPECT_EQ(404, missing.ResponseCode());
}

// The body is sent as given: the '+' and '&' of the second record reach the collector unchanged,
// and the collector's "ok\n" reply lands in the memory buffer.
TEST(Downloader, PostsItsBodyAsGiven) {
  const std::string tag = NewTag();
  const std::string body = "json=[{\"iactionid\":10003,\"vparam_1\":\"" + tag + "\"},{\"vparam_1\":\"a+b&c\"}]";
  Downloader downloader;
  downloader.SetPostBody(body);
  ASSERT_TRUE(Request(&downloader, (transfer_test::StatsCollector() + "/tessaria").c_str()));
  EXPECT_EQ("ok\n", std::string(downloader.Buffer(), static_cast<size_t>(downloader.Received())));
  const std::string records = transfer_test::CollectedRecordsWith(tag);
  EXPECT_NE(std::string::npos, records.find("\"vparam_1\": \"" + tag + "\"")) << records;
  EXPECT_NE(std::string::npos, records.find("\"vparam_1\": \"a+b&c\"")) << records;
}

}  // namespace
