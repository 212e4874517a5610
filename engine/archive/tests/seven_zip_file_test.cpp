/*
 * Runs C7ZipFile end to end over fixture archives extracted into a scratch game folder. Each test
 * builds the reader on an archive path, calls ExtractAll once, then checks the folder, Message()
 * and Cancelled(). The tests cover contents, folders and attributes, the recorded progress and
 * cancel calls, a second extraction over the first, a cancel, an entry that climbs out of the
 * folder, and archives that cannot be opened. A failure leaves Message() as a space followed by
 * the entry or archive path, while a cancel leaves it empty.
 */
#include "archive/seven_zip_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "archive/tests/archive_test_support.h"

namespace {

using archive_test::ExpectedContent;
using archive_test::FileExists;
using archive_test::Fixture;
using archive_test::ReadFile;
using archive_test::RecordingSink;
using archive_test::ScratchGameFolder;

// "数据" and "说明" in the ANSI code page of the tests (936, GBK).
const std::string kDataGbk = "\xca\xfd\xbe\xdd";
const std::string kNoteGbk = "\xcb\xb5\xc3\xf7";

TEST(SevenZipFile, ExtractsEveryBlockFoldersAndAttributes) {
  // The GBK names below match the files on disk only under code page 936, so any other page stops
  // here rather than at a content check.
  ASSERT_EQ(936u, GetACP());
  ScratchGameFolder folder;
  C7ZipFile archive(Fixture("tree.7z").c_str());
  RecordingSink sink;
  // Passing the sink records every progress report and cancel query in sink.calls, in order.
  ASSERT_TRUE(archive.ExtractAll(&sink)) << archive.Message();

  // The files lie in three solid blocks; each decodes right after the switch.
  EXPECT_EQ(ExpectedContent("a/b/c.txt", 100000), ReadFile("a\\b\\c.txt"));
  EXPECT_EQ(ExpectedContent("a/d.txt", 3000), ReadFile("a\\d.txt"));
  EXPECT_EQ(ExpectedContent("one.txt", 20000), ReadFile("one.txt"));
  EXPECT_EQ(ExpectedContent("two.txt", 50), ReadFile("two.txt"));
  EXPECT_EQ(ExpectedContent("readonly.txt", 70), ReadFile("readonly.txt"));
  // The disk path uses backslashes and the GBK bytes, because entry names reach the disk through
  // the ANSI code page.
  EXPECT_EQ(ExpectedContent("数据/说明.txt", 30), ReadFile(kDataGbk + "\\" + kNoteGbk + ".txt"));
  EXPECT_TRUE(FileExists("empty.txt"));
  EXPECT_EQ("", ReadFile("empty.txt"));
  // emptydir holds no file, so only its own folder entry can have created it.
  EXPECT_TRUE(GetFileAttributesA("emptydir") & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_TRUE(GetFileAttributesA("readonly.txt") & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(GetFileAttributesA("one.txt") & FILE_ATTRIBUTE_READONLY);

  // Every entry, folders included, is announced with its name in the ANSI code page.
  const std::vector<std::string> names = {"a",
                                          "a/b",
                                          "emptydir",
                                          kDataGbk,
                                          "empty.txt",
                                          "a/b/c.txt",
                                          "a/d.txt",
                                          "one.txt",
                                          "readonly.txt",
                                          "two.txt",
                                          kDataGbk + "/" + kNoteGbk + ".txt"};
  // One opening report carries count 0 and no name, then each entry gets a cancel query before its
  // report. For example, entry 3 gives "cancelled?" then "progress 11 3 emptydir", with folders
  // announced first.
  std::vector<std::string> expected = {"progress 11 0 (null)"};
  for (size_t i = 0; i < names.size(); ++i) {
    expected.push_back("cancelled?");
    expected.push_back("progress 11 " + std::to_string(i + 1) + " " + names[i]);
  }
  EXPECT_EQ(expected, sink.calls);
}

TEST(SevenZipFile, SecondExtractionReplacesReadOnlyFilesWithoutLeftovers) {
  ScratchGameFolder folder;
  ASSERT_TRUE(C7ZipFile(Fixture("tree.7z").c_str()).ExtractAll(nullptr));
  // Changing one.txt checks that the second run overwrites files that already exist, not only new
  // ones.
  archive_test::WriteFile("one.txt", "changed locally");
  C7ZipFile again(Fixture("tree.7z").c_str());
  ASSERT_TRUE(again.ExtractAll(nullptr)) << again.Message();
  EXPECT_EQ(ExpectedContent("one.txt", 20000), ReadFile("one.txt"));
  // No name containing ".dll" may remain, the suffix that moved-aside names carry in the
  // moved-aside tests.
  for (const std::string& name : folder.FileNames()) {
    EXPECT_EQ(std::string::npos, name.find(".dll")) << name;
  }
}

TEST(SevenZipFile, CancelStopsWithFailure) {
  ScratchGameFolder folder;
  C7ZipFile archive(Fixture("tree.7z").c_str());
  // The first cancel query answers no and the second yes, so only the folder "a" is announced
  // before the stop.
  RecordingSink sink(/*cancelFromCall=*/1);
  EXPECT_FALSE(archive.ExtractAll(&sink));
  EXPECT_TRUE(archive.Cancelled());
  // A cancel is told apart from a failure by Cancelled() and an empty message.
  EXPECT_EQ("", archive.Message());
  const std::vector<std::string> expected = {"progress 11 0 (null)", "cancelled?", "progress 11 1 a", "cancelled?"};
  EXPECT_EQ(expected, sink.calls);
  EXPECT_FALSE(FileExists("one.txt"));
}

TEST(SevenZipFile, EntryClimbingOutOfTheFolderIsRefused) {
  ScratchGameFolder folder;
  const std::string outside = folder.Path() + "\\..\\escaped.txt";
  // Removing any copy left by an earlier run keeps the final check from passing on a stale file.
  DeleteFileA(outside.c_str());
  C7ZipFile archive(Fixture("slip.7z").c_str());
  EXPECT_FALSE(archive.ExtractAll(nullptr));
  EXPECT_EQ(" ../escaped.txt", archive.Message());
  // The refused entry fails the whole extraction, yet one.txt shows the archive's other entries
  // still reached the folder.
  EXPECT_TRUE(FileExists("one.txt"));
  EXPECT_FALSE(FileExists(outside));
}

TEST(SevenZipFile, UnopenableArchiveLeavesBlankAndPath) {
  ScratchGameFolder folder;
  archive_test::WriteFile("not-7z.7z", "this is not an archive");
  // A missing file and a file that is not a 7z fail the same way: ExtractAll returns false and
  // Message() holds a space and the path.
  for (const char* path : {"no-such.7z", "not-7z.7z"}) {
    C7ZipFile archive(path);
    EXPECT_FALSE(archive.ExtractAll(nullptr));
    EXPECT_EQ(std::string(" ") + path, archive.Message());
  }
}

}  // namespace
