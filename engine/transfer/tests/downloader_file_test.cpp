// File mode: the answer replaces the file's content from its first byte.
#include <gtest/gtest.h>

#include "transfer/downloader.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using transfer_test::Pattern;
using transfer_test::ReadFile;

// A 5000-byte file of 'x' receiving a 1000-byte answer must end up exactly 1000 bytes long, so
// DownloadToFile has to cut the file as well as overwrite it; writing from offset 0 alone would
// leave 4000 stale bytes after the pattern.
TEST(DownloaderFile, LongerEarlierFileIsRewrittenAndCut) {
  const std::string path = transfer_test::WorkFile("earlier.bin");
  transfer_test::WriteFile(path, std::string(5000, 'x'));
  const std::string url = transfer_test::PutNginxFile("small.bin", Pattern(0, 1000));
  Downloader downloader;
  ASSERT_TRUE(DownloadToFile(path.c_str(), &downloader, url.c_str()));
  EXPECT_TRUE(Pattern(0, 1000) == ReadFile(path));
}

// One Downloader is reused for three files in a row; the third answer carries 0 bytes and must
// still leave an existing, empty file behind, so the file is created even when no data block
// arrives.
TEST(DownloaderFile, OneDownloaderServesSeveralFilesInTurn) {
  const std::string first = transfer_test::WorkFile("first.bin");
  const std::string second = transfer_test::WorkFile("second.bin");
  const std::string empty = transfer_test::WorkFile("empty.bin");
  Downloader downloader;
  ASSERT_TRUE(DownloadToFile(first.c_str(), &downloader, (transfer_test::FaultServer() + "/full/70000").c_str()));
  ASSERT_TRUE(DownloadToFile(second.c_str(), &downloader, (transfer_test::FaultServer() + "/data/123").c_str()));
  ASSERT_TRUE(DownloadToFile(empty.c_str(), &downloader, (transfer_test::FaultServer() + "/full/0").c_str()));
  EXPECT_TRUE(Pattern(0, 70000) == ReadFile(first));
  EXPECT_TRUE(Pattern(0, 123) == ReadFile(second));
  EXPECT_TRUE(transfer_test::ReadFile(empty).empty());
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(empty.c_str()));
}

TEST(DownloaderFile, ARangeIsWrittenFromTheFilesFirstByteAndNeeds206) {
  const std::string path = transfer_test::WorkFile("range-part.bin");
  transfer_test::WriteFile(path, std::string(5000, 'x'));  // a longer file of an earlier attempt
  const std::string tag = transfer_test::NewTag();
  Downloader downloader;
  // Offset 100000 with length 50 is sent as "bytes=100000-100049" (last byte = offset + length -
  // 1), and those 50 bytes land at the file's start, replacing the 5000 bytes of the earlier
  // attempt.
  ASSERT_TRUE(RangeDownloadToFile(path.c_str(), &downloader,
                                  (transfer_test::FaultServer() + "/data/300000?tag=" + tag).c_str(), 100000, 50));
  EXPECT_TRUE(Pattern(100000, 100050) == ReadFile(path));
  EXPECT_EQ(std::vector<std::string>{"bytes=100000-100049"}, transfer_test::RecordedRanges(tag));
  // A server that ignores the range sends the whole file with 200: not the range.
  EXPECT_FALSE(
      RangeDownloadToFile(path.c_str(), &downloader, (transfer_test::FaultServer() + "/full/1000").c_str(), 100, 50));
  // The failed range call still keeps the status it saw, so a caller can tell an ignored range
  // from a transport error.
  EXPECT_EQ(200, downloader.ResponseCode());
  // nginx answers a range with 206, the pack files of a chunked release included.
  const std::string url = transfer_test::PutNginxFile("pack.bin", Pattern(7, 70007));
  // The file holds 70000 bytes (Pattern(7, 70007)); asking for 4471 bytes from 65536 reaches past
  // its end, so nginx sends only the 4464 bytes that exist, and the test expects that shorter 206
  // answer to succeed.
  ASSERT_TRUE(RangeDownloadToFile(path.c_str(), &downloader, url.c_str(), 65536, 4471));
  EXPECT_TRUE(Pattern(7 + 65536, 70007) == ReadFile(path));
}

}  // namespace
