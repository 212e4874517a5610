// A stop while a download task reads a large partial file for its checks:
// the kept bytes of a continued download (nginx answers 206 for the rest),
// or a file already whole (nginx answers 416, the file is checked as it is).
// Each takes seconds for 2 GiB; the stop returns within a block, leaves the
// partial file as it was for the next attempt and judges nothing; the next
// run checks it whole and completes. The files are zeros, sparse on the disk.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "transfer/tests/download_test_sink.h"
#include "transfer/task_download.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

constexpr int64_t kMiB = 1 << 20;
constexpr int64_t kKept = 2048 * kMiB;  // the partial file: 2 GiB

// A file of `size` zero bytes, made by setting its end: nothing is written.
bool MakeZeros(const std::string& path, int64_t size) {
  ScopedHandle file(
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER end;
  end.QuadPart = size;
  return file && SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
}

int64_t SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

struct StopCase {
  const char* name;
  int64_t served;  // the size of the file nginx serves
  // Its CRC-32 and MD5 (computed with Python's zlib and hashlib over zeros).
  uint32_t crc32;
  const char* md5;
};

class StopWhileChecking : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopWhileChecking, ReturnsWithinASecondKeepsThePartialFileAndTheNextRunCompletes) {
  const StopCase& c = GetParam();
  const std::string name = std::string("stop-") + c.name + ".bin";
  ASSERT_TRUE(MakeZeros(transfer_test::NginxFilePath(name), c.served));
  const std::string url = transfer_test::NginxFileUrl(name);
  const std::string target = transfer_test::WorkFile(name);
  const std::string partial = target + ".tmp";
  ASSERT_TRUE(MakeZeros(partial, kKept));

  RecordingDownloadSink stoppedSink;
  auto task = std::make_unique<CTaskDownload>(url.c_str(), target.c_str(), &stoppedSink, c.crc32, c.md5, "");
  task->SetResume(true);
  ASSERT_TRUE(task->Start());
  // The answer comes within milliseconds; reading 2 GiB takes seconds.
  Sleep(500);
  ASSERT_FALSE(stoppedSink.WaitFinished(0)) << "the check ended before the stop: nothing to show";
  const DWORD start = GetTickCount();
  task.reset();  // aborts and waits for the task's thread (as GameStop does)
  const DWORD took = GetTickCount() - start;
  EXPECT_LT(took, 1000u) << "the stop waited for the file's check";
  ASSERT_FALSE(stoppedSink.Kinds().empty());
  EXPECT_EQ(stoppedSink.Kinds().back(), kDownloadFailed);
  EXPECT_GE(SizeOf(partial), kKept) << "the partial file was judged and deleted";
  EXPECT_EQ(SizeOf(target), -1);

  RecordingDownloadSink nextSink;
  {
    CTaskDownload next(url.c_str(), target.c_str(), &nextSink, c.crc32, c.md5, "");
    next.SetResume(true);
    ASSERT_TRUE(next.Start());
    ASSERT_TRUE(nextSink.WaitFinished(120000));
  }
  EXPECT_EQ(nextSink.Kinds().back(), kDownloadDone);
  EXPECT_EQ(SizeOf(target), c.served);
  EXPECT_EQ(SizeOf(partial), -1);
  DeleteFileA(target.c_str());
}

const StopCase kCases[] = {
    // 206: the 2 GiB kept are read for the checksums before the first new byte.
    {"KeptBytesOfAContinuedDownload", kKept + kMiB, 0xdcaabe0d, "4555da35a7064cc499ba1e3f6fa1993a"},
    // 416: the file is whole already and read for its check.
    {"FileAlreadyWhole", kKept, 0x4dbdf21c, "a981130cf2b7e09f4686dc273cf7187e"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StopWhileChecking, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
