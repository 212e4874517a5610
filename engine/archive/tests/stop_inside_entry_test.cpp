// A stop while one large entry is written (1 GiB of zeros, zip and 7z): the
// reader looks at the stop once per block inside the entry, so it returns
// within a second however large the entry, reports a cancel (not a damaged
// archive), and the next extraction of the same archive writes the entry
// whole.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "archive/tests/archive_test_support.h"
#include "archive/seven_zip_file.h"
#include "archive/zip_file.h"

namespace {

using archive_test::Fixture;

constexpr int64_t kEntrySize = int64_t(1) << 30;
constexpr char kEntry[] = "big\\zeros.bin";

int64_t SizeOf(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return -1;
  return (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The player closing the launcher: a flag another thread sets.
class StopSink : public IUnZipSink {
 public:
  void OnUnzipProgress(int, int, const char*) override {}
  bool IsUnzipCancelled() override { return stop; }
  bool IsUnzipStopRequested() override { return stop; }
  std::atomic<bool> stop{false};
};

struct Outcome {
  bool extracted = false;
  bool cancelled = false;
};

// Extracts the archive by its extension into the current folder.
Outcome Extract(const std::string& archive, IUnZipSink* sink) {
  Outcome outcome;
  if (archive.size() > 3 && archive.compare(archive.size() - 3, 3, ".7z") == 0) {
    C7ZipFile reader(archive.c_str());
    outcome.extracted = reader.ExtractAll(sink);
    outcome.cancelled = reader.Cancelled();
  } else {
    CZipFile reader;
    outcome.extracted = reader.Open(archive.c_str()) && reader.ExtractAll(sink);
    outcome.cancelled = reader.Cancelled();
  }
  return outcome;
}

class StopInsideEntry : public ::testing::TestWithParam<const char*> {};

TEST_P(StopInsideEntry, ReturnsWithinASecondAndTheNextExtractionWritesTheEntryWhole) {
  const std::string archive = Fixture(GetParam());
  archive_test::ScratchGameFolder folder;
  StopSink sink;
  Outcome stopped;
  std::thread worker([&] { stopped = Extract(archive, &sink); });
  // Once the entry's file has its first bytes, well before its 1 GiB.
  for (int i = 0; i < 3000 && SizeOf(kEntry) <= 0; ++i) Sleep(10);  // at most about 30 s
  const int64_t sizeAtStop = SizeOf(kEntry);
  const DWORD start = GetTickCount();
  sink.stop = true;
  worker.join();
  const DWORD took = GetTickCount() - start;
  ASSERT_GT(sizeAtStop, 0) << "the entry's file never appeared";
  ASSERT_LT(sizeAtStop, kEntrySize) << "the entry was written before the stop: nothing to show";
  EXPECT_LT(took, 1000u) << "the stop waited for the entry's end";
  EXPECT_FALSE(stopped.extracted);
  EXPECT_TRUE(stopped.cancelled) << "a stop reported as a failure";
  EXPECT_LT(SizeOf(kEntry), kEntrySize);

  StopSink goOn;
  const Outcome next = Extract(archive, &goOn);
  EXPECT_TRUE(next.extracted);
  EXPECT_EQ(SizeOf(kEntry), kEntrySize);
  DeleteFileA(kEntry);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, StopInsideEntry, ::testing::Values("big-entry.zip", "big-entry.7z"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).find(".7z") != std::string::npos ? "SevenZip" : "Zip";
                         });

}  // namespace
