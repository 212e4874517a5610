/*
 * Tests of CZipFile that open fixture archives and extract them into a scratch folder. Files are
 * read back by relative names, which works because Open takes the current folder as the root. The
 * tests check file contents, attributes, times, the sink's call order, the message text and
 * LastZipResult on success, cancel, refusal and failure.
 */
#include "archive/zip_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "archive/tests/archive_test_support.h"
#include "archive/zip_result.h"

namespace {

using archive_test::ExpectedContent;
using archive_test::Fixture;
using archive_test::ReadFile;
using archive_test::RecordingSink;
using archive_test::ScratchGameFolder;

TEST(ZipFile, ExtractsFilesFoldersAttributesAndTimes) {
  ScratchGameFolder folder;
  CZipFile zip;
  ASSERT_TRUE(zip.Open(Fixture("tree.zip").c_str()));
  RecordingSink sink;
  ASSERT_TRUE(zip.ExtractAll(&sink)) << zip.Message();
  EXPECT_EQ(kZipResultOk, LastZipResult());

  EXPECT_EQ(ExpectedContent("a/b/c.txt", 100000), ReadFile("a\\b\\c.txt"));
  EXPECT_EQ(ExpectedContent("top.txt", 5000), ReadFile("top.txt"));
  // Checked further below for its attributes.
  EXPECT_EQ(ExpectedContent("hidden.txt", 10), ReadFile("hidden.txt"));
  EXPECT_TRUE(archive_test::FileExists("empty.txt"));
  EXPECT_EQ("", ReadFile("empty.txt"));

  // Entry attributes are kept, except read-only.
  const DWORD hidden = GetFileAttributesA("hidden.txt");
  EXPECT_TRUE(hidden & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(hidden & FILE_ATTRIBUTE_READONLY);

  // The entry's time (2001-02-03 04:05:06, local time) becomes the file's.
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExA("top.txt", GetFileExInfoStandard, &data));
  FILETIME local;
  SYSTEMTIME when;
  // The DOS time in the entry is local time and is stored as UTC, so the check converts it back
  // before comparing.
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &when);
  EXPECT_EQ(2001, when.wYear);
  EXPECT_EQ(2, when.wMonth);
  EXPECT_EQ(3, when.wDay);
  EXPECT_EQ(4, when.wHour);
  EXPECT_EQ(5, when.wMinute);
  EXPECT_EQ(6, when.wSecond);

  // Folder entries (the first two) get no sink call; numbering counts them.
  const std::vector<std::string> expected = {
      "progress 6 0 (null)",   "cancelled?", "progress 6 3 a\\b\\c.txt", "cancelled?",
      "progress 6 4 top.txt",  "cancelled?", "progress 6 5 hidden.txt",  "cancelled?",
      "progress 6 6 empty.txt"};
  EXPECT_EQ(expected, sink.calls);
}

TEST(ZipFile, Zip64ArchiveExtracts) {
  ScratchGameFolder folder;
  CZipFile zip;
  ASSERT_TRUE(zip.Open(Fixture("zip64.zip").c_str()));
  ASSERT_TRUE(zip.ExtractAll(nullptr)) << zip.Message();
  // 70000 bytes takes several 16384-byte reads, so the zip64 entry crosses block boundaries.
  EXPECT_EQ(ExpectedContent("big/one.bin", 70000), ReadFile("big\\one.bin"));
  EXPECT_EQ(ExpectedContent("two.bin", 3), ReadFile("two.bin"));
}

TEST(ZipFile, ReadOnlyTargetIsReplaced) {
  ScratchGameFolder folder;
  archive_test::WriteFile("top.txt", "old content");
  ASSERT_TRUE(SetFileAttributesA("top.txt", FILE_ATTRIBUTE_READONLY));
  CZipFile zip;
  ASSERT_TRUE(zip.Open(Fixture("tree.zip").c_str()));
  ASSERT_TRUE(zip.ExtractAll(nullptr)) << zip.Message();
  EXPECT_EQ(ExpectedContent("top.txt", 5000), ReadFile("top.txt"));
}

// Minizip cannot open an archive with no entries; Open detects it as empty and ExtractAll returns
// before any sink call.
TEST(ZipFile, EmptyArchiveSucceedsWithoutSinkCalls) {
  ScratchGameFolder folder;
  CZipFile zip;
  ASSERT_TRUE(zip.Open(Fixture("empty.zip").c_str()));
  RecordingSink sink;
  EXPECT_TRUE(zip.ExtractAll(&sink));
  EXPECT_TRUE(sink.calls.empty());
}

TEST(ZipFile, CancelStopsUnfinishedAndSaysSo) {
  ScratchGameFolder folder;
  CZipFile zip;
  ASSERT_TRUE(zip.Open(Fixture("tree.zip").c_str()));
  // As the expected calls show, the first cancel query lets a\b\c.txt through and the second stops
  // the extraction before top.txt.
  RecordingSink sink(/*cancelFromCall=*/1);
  EXPECT_FALSE(zip.ExtractAll(&sink));
  EXPECT_TRUE(zip.Cancelled());
  // A cancel leaves the message as it was, here still empty.
  EXPECT_EQ("", zip.Message());
  EXPECT_TRUE(archive_test::FileExists("a\\b\\c.txt"));
  EXPECT_FALSE(archive_test::FileExists("top.txt"));
  const std::vector<std::string> expected = {"progress 6 0 (null)", "cancelled?", "progress 6 3 a\\b\\c.txt",
                                             "cancelled?"};
  EXPECT_EQ(expected, sink.calls);
}

TEST(ZipFile, EntryClimbingOutOfTheFolderIsRefused) {
  ScratchGameFolder folder;
  // The parent of the scratch folder, where the archive's escaping entry would land.
  const std::string outside = folder.Path() + "\\..\\escaped.txt";
  DeleteFileA(outside.c_str());
  CZipFile zip;
  ASSERT_TRUE(zip.Open(Fixture("slip.zip").c_str()));
  EXPECT_FALSE(zip.ExtractAll(nullptr));
  // The entries before the refused one are already extracted, and the message carries the refused
  // name with backslashes.
  EXPECT_EQ(", ..\\escaped.txt", zip.Message());
  EXPECT_EQ(kZipResultNoOutputFile, LastZipResult());
  EXPECT_TRUE(archive_test::FileExists("fine.txt"));
  EXPECT_FALSE(archive_test::FileExists(outside));
}

TEST(ZipFile, FolderInTheWayOfAFileFailsAndStays) {
  ScratchGameFolder folder;
  // A folder where the file should go makes opening the target fail, and the folder and its
  // contents are left untouched.
  ASSERT_TRUE(CreateDirectoryA("top.txt", nullptr));
  archive_test::WriteFile("top.txt\\keep.txt", "kept");
  CZipFile zip;
  ASSERT_TRUE(zip.Open(Fixture("tree.zip").c_str()));
  EXPECT_FALSE(zip.ExtractAll(nullptr));
  EXPECT_EQ(", top.txt", zip.Message());
  EXPECT_EQ(kZipResultNoOutputFile, LastZipResult());
  EXPECT_EQ("kept", ReadFile("top.txt\\keep.txt"));
}

TEST(ZipFile, MissingArchiveFailsWithItsPath) {
  ScratchGameFolder folder;
  CZipFile zip;
  EXPECT_FALSE(zip.Open("no-such.zip"));
  // The path is prefixed with a space, and ExtractAll on an archive that never opened reports
  // kZipResultNoArchive.
  EXPECT_EQ(" no-such.zip", zip.Message());
  EXPECT_FALSE(zip.ExtractAll(nullptr));
  EXPECT_EQ(kZipResultNoArchive, LastZipResult());
}

}  // namespace
