// Targets held by another process. A running program's file cannot be
// deleted but can be renamed: it is moved aside to a random
// "<number><number>.dll" and the new content is written under its name. A
// file kept open with delete sharing would only be marked for deletion and
// keep its name: it is moved aside too. A file kept open without delete
// sharing can be neither: the extraction fails naming the entry and the file
// stays as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include "archive/tests/archive_test_support.h"
#include "archive/tests/held_file.h"
#include "archive/seven_zip_file.h"
#include "tests/support/test_paths.h"
#include "archive/zip_file.h"
#include "archive/zip_result.h"

namespace {

using archive_test::ExpectedContent;
using archive_test::Fixture;
using archive_test::HeldFile;
using archive_test::ReadFile;
using archive_test::ScratchGameFolder;

const std::string kOriginal = archive_test::kHeldFileContent;

std::vector<std::string> MovedAside(const ScratchGameFolder& folder) {
  std::vector<std::string> moved;
  for (const std::string& name : folder.FileNames()) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0) moved.push_back(name);
  }
  return moved;
}

bool Extract(const char* archiveName, std::string* message) {
  if (std::string(archiveName) == "game.zip") {
    CZipFile zip;
    if (!zip.Open(Fixture(archiveName).c_str())) return false;
    const bool extracted = zip.ExtractAll(nullptr);
    *message = zip.Message();
    return extracted;
  }
  C7ZipFile archive(Fixture(archiveName).c_str());
  const bool extracted = archive.ExtractAll(nullptr);
  *message = archive.Message();
  return extracted;
}

TEST(InUseTarget, RunningProgramIsMovedAsideAndReplaced) {
  for (const char* archiveName : {"game.zip", "game.7z"}) {
    ScratchGameFolder folder;
    HeldFile held("run", "game.exe");
    ASSERT_TRUE(held.Holding());
    const std::string running = ReadFile("game.exe");
    ASSERT_FALSE(DeleteFileA("game.exe")) << "a running program's file should not be deletable";

    std::string message;
    ASSERT_TRUE(Extract(archiveName, &message)) << archiveName << message;
    EXPECT_EQ(ExpectedContent("game.exe", 4000), ReadFile("game.exe")) << archiveName;
    const std::vector<std::string> moved = MovedAside(folder);
    ASSERT_EQ(1u, moved.size()) << archiveName;
    EXPECT_EQ(running, ReadFile(moved[0])) << archiveName;
  }
}

TEST(InUseTarget, FileHeldWithDeleteSharingIsReplaced) {
  for (const char* archiveName : {"game.zip", "game.7z"}) {
    ScratchGameFolder folder;
    {
      HeldFile held("share", "game.exe");
      ASSERT_TRUE(held.Holding());
      std::string message;
      ASSERT_TRUE(Extract(archiveName, &message)) << archiveName << message;
      EXPECT_EQ(ExpectedContent("game.exe", 4000), ReadFile("game.exe")) << archiveName;
    }
    // The old file goes from the folder once its holder lets go.
    EXPECT_TRUE(MovedAside(folder).empty()) << archiveName;
  }
}

TEST(InUseTarget, FileOpenWithoutDeleteSharingFailsAndStaysIntact) {
  ScratchGameFolder folder;
  HeldFile held("open", "game.exe");
  ASSERT_TRUE(held.Holding());

  CZipFile zip;
  ASSERT_TRUE(zip.Open(Fixture("game.zip").c_str()));
  EXPECT_FALSE(zip.ExtractAll(nullptr));
  EXPECT_EQ(", game.exe", zip.Message());
  EXPECT_EQ(kZipResultNoOutputFile, LastZipResult());

  C7ZipFile archive(Fixture("game.7z").c_str());
  EXPECT_FALSE(archive.ExtractAll(nullptr));
  EXPECT_EQ(" can not open output file", archive.Message());

  EXPECT_EQ(kOriginal, ReadFile("game.exe"));
  EXPECT_TRUE(MovedAside(folder).empty());
}

}  // namespace
