// A 7z whose one solid block unpacks past 4 GiB (made at build time by
// make_large_archive_fixtures.py): a file of 4 GiB and 16 bytes, and a file
// that starts past 4 GiB in the block. The extraction writes the whole large
// file, about 4 GiB of disk for the length of the test.
#include "archive/seven_zip_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "archive/tests/archive_test_support.h"
#include "tests/support/test_paths.h"

namespace {

constexpr uint64_t kPackSize = 0x100000000ull + 16;

TEST(SevenZipBeyond4GiB, EntryOver4GiBAndEntryStartingPastItExtractWhole) {
  const std::string archive = tessaria::test::HostPath(std::string(ARCHIVE_LARGE_FIXTURE_DIR) + "/large.7z");
  archive_test::ScratchGameFolder folder;
  C7ZipFile sevenZip(archive.c_str());
  ASSERT_TRUE(sevenZip.ExtractAll(nullptr)) << sevenZip.Message();
  EXPECT_EQ(kPackSize, archive_test::FileSize("1-pack.bin"));
  EXPECT_EQ("end-of-the-pack!", archive_test::LastBytes("1-pack.bin", 16));
  EXPECT_EQ("after", archive_test::ReadFile("2-after.txt"));
}

}  // namespace
