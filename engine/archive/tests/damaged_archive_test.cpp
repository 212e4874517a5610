// Damaged copies of good archives (cut short, bytes overwritten) must fail
// cleanly or extract, never crash or hang.
#include <gtest/gtest.h>

#include "archive_test_support.h"
#include "seven_zip_file.h"
#include "zip_file.h"
#include "zip_result.h"

namespace {

using archive_test::Fixture;
using archive_test::ReadFile;
using archive_test::ScratchGameFolder;
using archive_test::WriteFile;

// Cuts at several lengths and overwrites a run of bytes at several places.
std::vector<std::string> DamagedCopies(const std::string& good) {
  std::vector<std::string> copies;
  for (size_t cut : {size_t{0}, size_t{4}, size_t{30}, good.size() / 3, good.size() / 2, good.size() - 22,
                     good.size() - 1}) {
    if (cut < good.size()) copies.push_back(good.substr(0, cut));
  }
  for (size_t step = 1; step <= 16; ++step) {
    std::string copy = good;
    const size_t at = good.size() * step / 17;
    for (size_t i = at; i < at + 8 && i < copy.size(); ++i) copy[i] = static_cast<char>(copy[i] ^ 0x5A);
    copies.push_back(copy);
  }
  return copies;
}

TEST(DamagedArchive, ZipReaderFailsCleanly) {
  ScratchGameFolder folder;
  for (const char* name : {"tree.zip", "zip64.zip"}) {
    const std::vector<std::string> copies = DamagedCopies(ReadFile(Fixture(name)));
    int failed = 0;
    for (const std::string& copy : copies) {
      WriteFile("damaged.zip", copy);
      CZipFile zip;
      zip.Open("damaged.zip");  // a failed open leaves ExtractAll to fail
      if (zip.ExtractAll(nullptr)) continue;
      ++failed;
      EXPECT_NE(kZipResultOk, LastZipResult());
    }
    // Every cut copy is unreadable; overwritten bytes in stored data may pass.
    EXPECT_GE(failed, 7) << name;
  }
}

TEST(DamagedArchive, SevenZipReaderFailsCleanly) {
  ScratchGameFolder folder;
  const std::vector<std::string> copies = DamagedCopies(ReadFile(Fixture("tree.7z")));
  int failed = 0;
  for (const std::string& copy : copies) {
    WriteFile("damaged.7z", copy);
    C7ZipFile archive("damaged.7z");
    if (!archive.ExtractAll(nullptr)) {
      ++failed;
      EXPECT_FALSE(archive.Message().empty());
    }
  }
  EXPECT_GE(failed, 7);
}

}  // namespace
