// Deletion lists and the offline install mode.
#include <gtest/gtest.h>

#include <string>

#include "release/deletion_lists.h"
#include "config/engine_config.h"
#include "config/launch_log.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "status/init_status.h"

namespace {

using enginetest::DeletionListBytes;
using enginetest::FileExists;
using enginetest::Md5Of;
using enginetest::WriteFile;

TEST(DeletionLists, RecordsCopiesAndOrderInsideTheGameFolderOnly) {
  enginetest::GameFolder folder;
  CreateDirectoryA("game", nullptr);
  SetCurrentDirectoryA("game");  // "..\\outside.txt" lies beside the game folder
  CreateDirectoryA("maindata", nullptr);
  CreateDirectoryA("a", nullptr);
  for (const char* name : {"a\\x.png", "b.txt", "keep.txt", "..\\outside.txt"}) WriteFile(name, "data");
  WriteFile("maindata/" + Md5Of("a\\x.png"), "copy");
  // 2 goes first and removes list 1 before it is read: keep.txt stays.
  WriteFile("DelFiles2.dat",
            DeletionListBytes({"a\\x.png", "b.txt", "DelFiles1.dat", "..\\outside.txt", "C:\\outside.txt"}));
  WriteFile("DelFiles1.dat", DeletionListBytes({"keep.txt"}));
  WriteFile("DelFilesX.dat", DeletionListBytes({"missing.txt"}).substr(0, 300));  // one record and a remainder

  ApplyDeletionLists();
  EXPECT_FALSE(FileExists("a\\x.png"));
  EXPECT_FALSE(FileExists("b.txt"));
  EXPECT_FALSE(FileExists("maindata/" + Md5Of("a\\x.png")));
  EXPECT_TRUE(FileExists("keep.txt"));
  EXPECT_TRUE(FileExists("..\\outside.txt"));
  for (const char* list : {"DelFiles1.dat", "DelFiles2.dat", "DelFilesX.dat"}) EXPECT_FALSE(FileExists(list)) << list;
  SetCurrentDirectoryA("..");
}

// A record naming a device ("CON", "aux.txt"), a name with a trailing dot or
// a path outside the game folder is skipped, and Launch.log says so; the
// records around it still apply.
TEST(DeletionLists, ARefusedNameIsSkippedAndLogged) {
  enginetest::GameFolder folder;
  WriteFile("before.txt", "data");
  WriteFile("after.txt", "data");
  WriteFile("DelFiles1.dat",
            DeletionListBytes({"before.txt", "CON", "data\\aux.txt", "name.", "..\\outside.txt", "after.txt"}));
  OpenLaunchLog();
  ApplyDeletionLists();
  CloseLaunchLog();
  EXPECT_FALSE(FileExists("before.txt"));
  EXPECT_FALSE(FileExists("after.txt"));
  const std::string log = enginetest::ReadFile("Launch.log");
  for (const char* refused : {"CON", "data\\aux.txt", "name.", "..\\outside.txt"})
    EXPECT_NE(log.find(std::string("skipped deletion of ") + refused + ": "), std::string::npos) << refused << "\n"
                                                                                                 << log;
}

TEST(OfflineInstall, ArchivesInVersionOrderThenCurVerAndTheHostQuits) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  CreateDirectoryA("update", nullptr);
  WriteFile("gone.txt", "x");
  ASSERT_TRUE(enginetest::WriteZip("update\\h-1.0.0.10-to-1.0.0.11-.zip", {{"data/v.txt", "v11"}}));
  ASSERT_TRUE(enginetest::WriteZip("update\\h-1.0.0.9-to-1.0.0.10-.zip",
                                   {{"data/v.txt", "v10"}, {"DelFiles1.dat", DeletionListBytes({"gone.txt"})}}));
  StateContext states;
  states.hostWindow = host.Get();
  CInitStatus helper(&states, "-HELPER");
  EXPECT_EQ(helper.Enter(), 0);
  EXPECT_EQ(enginetest::ReadFile("data/v.txt"), "v11");  // 1.0.0.9 before 1.0.0.10 (by number, not by text)
  EXPECT_FALSE(FileExists("gone.txt"));
  EXPECT_FALSE(FileExists("update\\h-1.0.0.10-to-1.0.0.11-.zip"));
  EXPECT_FALSE(FileExists("update\\h-1.0.0.9-to-1.0.0.10-.zip"));
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.11");
}

// A stop between extracting an archive and recording the version it reaches
// (here the record cannot be written: a folder holds the settings file's
// name) keeps that archive and the ones after it; the next offline install
// finds them and finishes.
TEST(OfflineInstall, AnArchiveStaysUntilTheVersionItReachesIsRecorded) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  CreateDirectoryA("update", nullptr);
  const std::string first = "update\\h-1.0.0.9-to-1.0.0.10-.zip";
  const std::string second = "update\\h-1.0.0.10-to-1.0.0.11-.zip";
  ASSERT_TRUE(enginetest::WriteZip(first, {{"data/v.txt", "v10"}}));
  ASSERT_TRUE(enginetest::WriteZip(second, {{"data/v.txt", "v11"}}));
  StateContext states;
  states.hostWindow = host.Get();

  ASSERT_TRUE(CreateDirectoryA(engine_config::kGameConfig, nullptr));
  EXPECT_EQ(CInitStatus(&states, "-helper").Enter(), 0);
  EXPECT_TRUE(FileExists(first));
  EXPECT_TRUE(FileExists(second));

  ASSERT_TRUE(RemoveDirectoryA(engine_config::kGameConfig));
  EXPECT_EQ(CInitStatus(&states, "-helper").Enter(), 0);
  EXPECT_EQ(enginetest::ReadFile("data/v.txt"), "v11");
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.11");
  EXPECT_FALSE(FileExists(first));
  EXPECT_FALSE(FileExists(second));
}

}  // namespace
