// The checksums of a downloaded file are computed while its bytes arrive: a
// continued download is checked over the bytes it kept and the new ones, no
// other program can change the file while the transfer writes it, and a file
// whose size changed after the transfer is read again for the check.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "transfer/download_digest.h"
#include "transfer/tests/download_test_sink.h"
#include "digest/file_digest.h"
#include "transfer/task_download.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using transfer_test::kPatternFileCrc;
using transfer_test::kPatternFileMd5;
using transfer_test::Pattern;

struct Outcome {
  std::vector<int> kinds;
  std::string target;
  bool temporaryLeft = false;
};

// One task into a fresh folder; `partial` is the temporary file an earlier
// attempt left (none when empty); `hook` runs on every report.
Outcome RunTask(const std::string& name, const std::string& partial, bool resume, uint32_t crc, const char* md5,
                const std::function<void(const DownloadReport&, const std::string&)>& hook = {}) {
  const std::string folder = transfer_test::WorkFile("digest-" + name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string url = transfer_test::PutNginxFile("digest.bin", Pattern(0, transfer_test::kPatternFileSize));
  const std::string target = folder + "\\target.bin";
  const std::string temporary = target + ".tmp";
  if (!partial.empty()) transfer_test::WriteFile(temporary, partial);
  RecordingDownloadSink sink;
  if (hook) sink.hook = [&](const DownloadReport& report) { hook(report, temporary); };
  {
    CTaskDownload task(url.c_str(), target.c_str(), &sink, crc, md5, "");
    task.SetResume(resume);
    EXPECT_TRUE(task.Start());
    EXPECT_TRUE(sink.WaitFinished());
  }
  Outcome outcome;
  outcome.kinds = sink.Kinds();
  outcome.target = transfer_test::ReadFile(target);
  outcome.temporaryLeft = GetFileAttributesA(temporary.c_str()) != INVALID_FILE_ATTRIBUTES;
  return outcome;
}

TEST(DownloadDigest, ContinuedDownloadIsCheckedOverTheKeptAndTheNewBytes) {
  const std::string rightStart = Pattern(0, 100000);
  const std::string wrongStart(100000, 'x');
  const struct {
    const char* name;
    const std::string& partial;
    uint32_t crc;
    const char* md5;
    bool done;
  } cases[] = {
      {"right-both", rightStart, kPatternFileCrc, kPatternFileMd5, true},
      {"right-md5", rightStart, 0, kPatternFileMd5, true},
      {"wrong-both", wrongStart, kPatternFileCrc, kPatternFileMd5, false},
      {"wrong-crc", wrongStart, kPatternFileCrc, "", false},
      {"wrong-md5", wrongStart, 0, kPatternFileMd5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = RunTask(c.name, c.partial, true, c.crc, c.md5);
    ASSERT_FALSE(outcome.kinds.empty());
    EXPECT_EQ(c.done ? kDownloadDone : kDownloadFailed, outcome.kinds.back());
    EXPECT_FALSE(outcome.temporaryLeft) << "a checked file is moved or deleted";
    if (c.done) {
      EXPECT_TRUE(Pattern(0, transfer_test::kPatternFileSize) == outcome.target);
    }
  }
}

TEST(DownloadDigest, OtherProgramsMayReadButNotWriteTheFileDuringTheTransfer) {
  bool tried = false;
  DWORD writeError = 0;
  bool writerRefused = false;
  bool readerAllowed = false;
  const Outcome outcome =
      RunTask("shared", "", false, kPatternFileCrc, kPatternFileMd5,
              [&](const DownloadReport& report, const std::string& temporary) {
                if (report.kind != kDownloadProgress || tried) return;
                tried = true;
                HANDLE writer = CreateFileA(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
                writeError = GetLastError();
                writerRefused = writer == INVALID_HANDLE_VALUE;
                if (!writerRefused) CloseHandle(writer);
                HANDLE reader = CreateFileA(temporary.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, OPEN_EXISTING, 0, nullptr);
                readerAllowed = reader != INVALID_HANDLE_VALUE;
                if (readerAllowed) CloseHandle(reader);
              });
  ASSERT_TRUE(tried);
  EXPECT_TRUE(writerRefused);
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), writeError);
  EXPECT_TRUE(readerAllowed);
  EXPECT_EQ(kDownloadDone, outcome.kinds.back());
}

// The digest of what the file holds now, read from the disk.
FileDigest OnDisk(const std::string& path) {
  FileDigest digest;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  EXPECT_NE(nullptr, file);
  if (!file) return digest;
  EXPECT_EQ(FileDigestResult::kOk, DigestFile(file, true, true, &digest));
  std::fclose(file);
  return digest;
}

TEST(DownloadDigest, FileNotCoveredByTheTransferIsReadForTheCheck) {
  const std::string path = transfer_test::WorkFile("digest-covered.bin");
  const struct {
    const char* name;
    bool restarted;       // the transfer wrote the file from its first byte
    const char* written;  // the bytes the transfer wrote
    const char* onDisk;   // the bytes the file holds at the check
  } cases[] = {
      {"longer on disk", true, "abc", "abcd"},
      {"shorter on disk", true, "abcd", "abc"},
      {"whole before the transfer, nothing written", false, "", "abcd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DownloadDigest streamed(DigestKinds{true, true});
    if (c.restarted) streamed.OnRestart();
    streamed.OnWritten(c.written, std::strlen(c.written));
    transfer_test::WriteFile(path, c.onDisk);
    const FileDigest expected = OnDisk(path);
    FileDigest got;
    EXPECT_TRUE(streamed.DigestOf(path.c_str(), &got));
    EXPECT_EQ(expected.crc32, got.crc32);
    EXPECT_EQ(expected.md5Hex, got.md5Hex);
  }
}

}  // namespace
