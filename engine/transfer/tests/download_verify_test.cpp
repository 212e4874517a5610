// The checks after a download, each failure made by a real situation, and
// the log line that names it.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "transfer/tests/download_test_sink.h"
#include "config/launch_log.h"
#include "transfer/task_download.h"
#include "tests/support/test_paths.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using transfer_test::Pattern;
using transfer_test::ReadFile;

constexpr int64_t kSize = transfer_test::kPatternFileSize;
constexpr uint32_t kPatternCrc = transfer_test::kPatternFileCrc;
const char* const kPatternMd5 = transfer_test::kPatternFileMd5;
// SHA-256 of the same pattern file, computed with another tool.
const char* const kPatternSha256 = "ad4ceb3730813ce540ab852a706a19675d6975a9b4a11fb81dadc0da95b108c1";
const std::string kOldTarget = "the target as it was";

enum class Situation {
  kNone,
  kReadOnlyTarget,         // the target cannot be replaced
  kTemporaryHeldByOthers,  // another program holds the temporary file, denying reads
};
// Error code 2 (no memory for a block, or a read error after the file
// opened) has no situation here: Wine does not enforce byte-range locks on
// reads, and the blocks are small. Nor has code 1 (the temporary file gone
// at the check): nobody can delete it while the transfer writes it, and the
// check follows at once.

struct Case {
  const char* name;
  uint32_t crc;
  const char* md5;
  Situation situation;
  const char* sha256;  // expected SHA-256 (signed releases); empty: none
  int errorCode;       // 0: success
};

class DownloadVerify : public ::testing::TestWithParam<Case> {};

TEST_P(DownloadVerify, OutcomeLogLineAndFiles) {
  const Case& c = GetParam();
  // Launch.log is written into the current folder.
  const std::string folder = transfer_test::WorkFile(std::string("verify-") + c.name);
  std::filesystem::create_directories(folder);
  char previous[MAX_PATH];
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
  OpenLaunchLog();

  const std::string url = transfer_test::PutNginxFile("verify.bin", Pattern(0, kSize));
  const std::string target = folder + "\\target.bin";
  const std::string temporary = target + ".tmp";
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(temporary.c_str());  // left by an earlier run
  transfer_test::WriteFile(target, kOldTarget);
  if (c.situation == Situation::kReadOnlyTarget) SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);

  HANDLE other = INVALID_HANDLE_VALUE;
  RecordingDownloadSink sink;
  sink.hook = [&](const DownloadReport& report) {
    // On the last block: the data are written, the check has not begun.
    if (report.kind == kDownloadProgress && report.received == kSize) {
      if (c.situation == Situation::kTemporaryHeldByOthers) {
        other = CreateFileA(temporary.c_str(), GENERIC_READ, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
      }
    }
  };
  {
    CTaskDownload task(url.c_str(), target.c_str(), &sink, c.crc, c.md5, "");
    task.SetExpectedSha256(c.sha256);
    ASSERT_TRUE(task.Start());
    ASSERT_TRUE(sink.WaitFinished());
  }
  if (c.situation == Situation::kTemporaryHeldByOthers) {
    EXPECT_NE(INVALID_HANDLE_VALUE, other) << "the other program could not take the file";
  }
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  CloseLaunchLog();
  const std::string log = ReadFile("Launch.log");
  SetCurrentDirectoryA(previous);
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);

  if (c.errorCode == 0) {
    EXPECT_EQ(kDownloadDone, sink.Kinds().back());
    EXPECT_TRUE(Pattern(0, kSize) == ReadFile(target));
    EXPECT_EQ("", log);
  } else {
    EXPECT_EQ(kDownloadFailed, sink.Kinds().back());
    EXPECT_TRUE(kOldTarget == ReadFile(target)) << "the target changed";
    EXPECT_EQ(temporary + " read failed error_code = " + std::to_string(c.errorCode) + "\n", log);
  }
  if (c.situation != Situation::kTemporaryHeldByOthers) {
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(temporary.c_str()));
  }
}

const Case kCases[] = {
    {"BothChecksPass", kPatternCrc, kPatternMd5, Situation::kNone, "", 0},
    {"NoChecksAsked", 0, "", Situation::kNone, "", 0},
    {"CrcOnly", kPatternCrc, "", Situation::kNone, "", 0},
    // The checksums came with the bytes, so the file is not read again; the
    // program holding it keeps it from being moved.
    {"TemporaryHeldByOthers", 0, kPatternMd5, Situation::kTemporaryHeldByOthers, "", 5},
    {"CrcMismatch", kPatternCrc ^ 1, kPatternMd5, Situation::kNone, "", 3},
    {"Md5Mismatch", 0, "29f03fb9f0c343d73d817b1823dd3487", Situation::kNone, "", 4},
    {"Md5InUpperCase", 0, "29F03FB9F0C343D73D817B1823DD3486", Situation::kNone, "", 4},
    {"ReadOnlyTarget", kPatternCrc, kPatternMd5, Situation::kReadOnlyTarget, "", 5},
    {"CrcAndSha256Pass", kPatternCrc, "", Situation::kNone, kPatternSha256, 0},
    // The CRC-32 matches, the SHA-256 of the signed release does not.
    {"Sha256Mismatch", kPatternCrc, "", Situation::kNone,
     "ad4ceb3730813ce540ab852a706a19675d6975a9b4a11fb81dadc0da95b108c0", 6},
};

INSTANTIATE_TEST_SUITE_P(Cases, DownloadVerify, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A task that fetched a file of a signed release and then goes on with a
// file given by ContinueWith checks that file against its own checksums
// only: the first file's SHA-256 is not carried over to it.
TEST(DownloadVerifyNextFile, TheNextFileIsNotCheckedAgainstTheSha256OfTheFileBefore) {
  const std::string folder = transfer_test::WorkFile("verify-next-file");
  std::filesystem::create_directories(folder);
  const std::string first = transfer_test::PutNginxFile("verify-first.bin", Pattern(0, kSize));
  const std::string second = transfer_test::PutNginxFile("verify-second.bin", "another file");
  const std::string firstTarget = folder + "\\first.bin";
  const std::string secondTarget = folder + "\\second.bin";
  DeleteFileA(firstTarget.c_str());
  DeleteFileA(secondTarget.c_str());

  RecordingDownloadSink sink;
  std::atomic<int> finals{0};
  std::atomic<int> done{0};
  CTaskDownload* running = nullptr;
  sink.hook = [&](const DownloadReport& report) {
    if (report.kind != kDownloadDone && report.kind != kDownloadFailed) return;
    if (report.kind == kDownloadDone) ++done;
    // The first file's final report: the task goes on with the second file.
    if (++finals == 1) running->ContinueWith(second.c_str(), secondTarget.c_str(), 0, "", "");
  };
  {
    CTaskDownload task(first.c_str(), firstTarget.c_str(), &sink, kPatternCrc, "", "");
    running = &task;
    task.SetExpectedSha256(kPatternSha256);
    ASSERT_TRUE(task.Start());
    for (int i = 0; i < 300 && finals < 2; ++i) Sleep(100);  // at most 30 s
  }
  ASSERT_EQ(2, finals.load());
  EXPECT_EQ(2, done.load()) << "the second file was checked against the first one's SHA-256";
  EXPECT_EQ("another file", ReadFile(secondTarget));
}

}  // namespace
