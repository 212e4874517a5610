// The output file on its own: how an answer's status decides what becomes of
// the bytes a file already holds, and the cut at the end of a transfer.
#include <gtest/gtest.h>

#include <string>

#include "transfer/download_output_file.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using transfer_test::ReadFile;

// One transfer into path: `status` is the answer's, `body` its bytes.
void Transfer(const std::string& path, bool resume, long status, const std::string& body) {
  DownloadOutputFile output;
  ASSERT_TRUE(output.Open(path.c_str(), resume));
  output.ResetTransfer();
  output.Decide(status);
  if (!output.Discarding()) {
    ASSERT_TRUE(output.Write(body.data(), body.size()));
  }
  EXPECT_TRUE(output.Finish(true, output.Discarding() ? 0 : static_cast<int64_t>(body.size())));
  EXPECT_FALSE(output.IsOpen());
  EXPECT_FALSE(output.OutOfSpace());
}

TEST(DownloadOutputFile, StatusDecidesWhatTheEarlierBytesBecome) {
  struct Case {
    const char* name;
    bool resume;
    long status;
    const char* expected;
  } cases[] = {
      {"continued, 206: appended", true, 206, "0123456789abc"},
      {"continued, 200: rewritten and cut", true, 200, "abc"},
      {"fresh, 206: rewritten and cut", false, 206, "abc"},
      {"error page: the file stays", true, 404, "0123456789"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = transfer_test::WorkFile("output.bin");
    transfer_test::WriteFile(path, "0123456789");
    DownloadOutputFile output;
    ASSERT_TRUE(output.Open(path.c_str(), c.resume));
    EXPECT_EQ(output.ResumeFrom(), c.resume ? 10 : 0);
    output.Close();
    Transfer(path, c.resume, c.status, "abc");
    EXPECT_EQ(ReadFile(path), c.expected);
  }
}

TEST(DownloadOutputFile, KeptBytesAreCountedOnlyWhenAppended) {
  const std::string path = transfer_test::WorkFile("kept.bin");
  transfer_test::WriteFile(path, "0123456789");
  DownloadOutputFile output;
  ASSERT_TRUE(output.Open(path.c_str(), true));
  output.Decide(206);
  EXPECT_EQ(output.KeptBefore(), 10);
  output.Finish(true, 0);
  ASSERT_TRUE(output.Open(path.c_str(), true));
  output.ResetTransfer();
  output.Decide(200);
  EXPECT_EQ(output.KeptBefore(), 0);
  output.Finish(true, 0);
  EXPECT_EQ(ReadFile(path), "");
}

}  // namespace
