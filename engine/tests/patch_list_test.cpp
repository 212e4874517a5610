// Reading the server's version file into the patch list.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "release/patch_list.h"

namespace {

using enginetest::IniValue;
using enginetest::WriteFile;

std::vector<std::string> Sources(const CPatchList& list) {
  std::vector<std::string> sources;
  for (const CPatch& patch : list.patches) sources.push_back(patch.localFolder + patch.src);
  return sources;
}

class PatchListLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile("configload.ini",
              "[OPTION]\r\nSERVERVER_FILENAME_URL=http://127.0.0.1:1/a/\r\n"
              "SERVERVER_FILENAME_URL2=http://127.0.0.1:1/b/\r\n");
    server_.curVer = "1.0.0.3";
    server_.updates = {{"p-1.0.0.0-to-1.0.0.1-z.zip", 1},  // already applied
                       {"p-1.0.0.1-to-1.0.0.2-a.zip", 22},
                       {"..\\evil-1.0.0.1-x-1.0.0.3-.zip", 3},  // would be written outside "update\\"
                       {"p-1.0.0.2-to-1.0.0.3-b.7z", 0},
                       {"p-1.0.0.3-to-1.0.0.4-c.zip", 4}};  // beyond the server version
    server_.programs = {"bin\\tool.exe"};
  }
  int Load(const std::string& localVersion) {
    enginetest::WriteServerVersionFile("serverver.dat", server_);
    list_.localVersion.Parse(localVersion.c_str());
    return list_.Load();
  }
  enginetest::GameFolder folder_;
  enginetest::ServerVersion server_;
  CPatchList list_;
};

TEST_F(PatchListLoad, IncrementsBetweenLocalAndServerThenTheChecksumList) {
  WriteFile("md5filesdata.dat", "stale");
  ASSERT_EQ(Load("1.0.0.1"), 1);
  EXPECT_EQ(Sources(list_), (std::vector<std::string>{"update\\p-1.0.0.1-to-1.0.0.2-a.zip",
                                                      "update\\p-1.0.0.2-to-1.0.0.3-b.7z", "md5filesdata.dat"}));
  EXPECT_EQ(list_.patches[0].crc32, 22u);
  EXPECT_EQ(list_.patches[1].fromVersion.Format(), "1.0.0.2");
  EXPECT_EQ(list_.patches[1].toVersion.Format(), "1.0.0.3");
  EXPECT_EQ(list_.serverVersion.Format(), "1.0.0.3");
  EXPECT_EQ(list_.programFiles, std::vector<std::string>{"bin\\tool.exe"});
  EXPECT_EQ(list_.baseUrls, (std::vector<std::string>{"http://127.0.0.1:1/a/", "http://127.0.0.1:1/b/"}));
  EXPECT_FALSE(enginetest::FileExists("md5filesdata.dat"));  // the old list goes before the new one comes
}

TEST_F(PatchListLoad, FirstPatchComesFirstAndMovesTheLocalVersion) {
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.0\r\nFIRST_PATCH_BQ=old-firstpatch.zip\r\n");
  server_.firstPatch = "base-firstpatch-1.0.0.2.zip";
  server_.firstPatchCrc32 = 4000000000u;
  server_.firstPatchVer = "1.0.0.2";
  ASSERT_EQ(Load("1.0.0.0"), 1);
  EXPECT_EQ(Sources(list_), (std::vector<std::string>{"update\\base-firstpatch-1.0.0.2.zip",
                                                      "update\\p-1.0.0.2-to-1.0.0.3-b.7z", "md5filesdata.dat"}));
  EXPECT_EQ(list_.patches[0].crc32, 4000000000u);
  EXPECT_EQ(list_.localVersion.Format(), "1.0.0.2");
  EXPECT_EQ(IniValue("./gameconfig.ini", "CurVer"), "1.0.0.2");
  EXPECT_EQ(IniValue("./gameconfig.ini", "FIRST_PATCH_BQ"), "base-firstpatch-1.0.0.2.zip");
  EXPECT_EQ(IniValue("./gameconfig.ini", "FIRST_PATCH_BQ_CRC32"), "4000000000");
}

// A release of one version: its base patch brings the game straight to the
// server's version, with no step after it. The checksum list still follows,
// so the files of the fresh installation are checked and the update ends.
TEST_F(PatchListLoad, ABasePatchToTheServersVersionIsFollowedByTheChecksumList) {
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=0.0.0.0\r\nFIRST_PATCH_BQ=not-installed\r\n");
  WriteFile("md5filesdata.dat", "left by an earlier installation");
  server_.updates.clear();
  server_.firstPatch = "t-0.0.0.0-to-1.0.0.3-firstpatch.zip";
  server_.firstPatchVer = "1.0.0.3";
  ASSERT_EQ(Load("0.0.0.0"), 1);
  EXPECT_EQ(Sources(list_),
            (std::vector<std::string>{"update\\t-0.0.0.0-to-1.0.0.3-firstpatch.zip", "md5filesdata.dat"}));
  EXPECT_EQ(list_.localVersion.Format(), "1.0.0.3");
  EXPECT_FALSE(enginetest::FileExists("md5filesdata.dat"));
}

TEST_F(PatchListLoad, AFirstPatchNameOutsideTheGameFolderIsNotTaken) {
  for (const char* name : {"..\\evil-firstpatch.zip", "C:\\evil-firstpatch.zip", "/evil-firstpatch.zip"}) {
    SCOPED_TRACE(name);
    WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.0\r\nFIRST_PATCH_BQ=old-firstpatch.zip\r\n");
    server_.firstPatch = name;
    server_.firstPatchCrc32 = 7;
    server_.firstPatchVer = "1.0.0.2";
    list_ = CPatchList();
    ASSERT_EQ(Load("1.0.0.0"), 1);
    // Nothing of the server's first patch is recorded or fetched.
    EXPECT_EQ(IniValue("./gameconfig.ini", "CurVer"), "1.0.0.0");
    EXPECT_EQ(IniValue("./gameconfig.ini", "FIRST_PATCH_BQ"), "old-firstpatch.zip");
    EXPECT_EQ(list_.localVersion.Format(), "1.0.0.0");
    ASSERT_FALSE(list_.patches.empty());
    EXPECT_EQ(Sources(list_)[0], "update\\old-firstpatch.zip");
  }
}

TEST_F(PatchListLoad, CurrentGameNeedsNothingAndMissingPartsFail) {
  WriteFile("md5filesdata.dat", "kept from the last update");
  ASSERT_EQ(Load("1.0.0.3"), 1);  // no first patch locally: none whatever the server says
  EXPECT_TRUE(list_.patches.empty());
  EXPECT_TRUE(list_.baseUrls.empty());
  EXPECT_TRUE(enginetest::FileExists("md5filesdata.dat"));

  // A current game whose checksum list is gone gets the list, else its files
  // could never be checked.
  DeleteFileA("md5filesdata.dat");
  list_ = CPatchList();
  ASSERT_EQ(Load("1.0.0.3"), 1);
  EXPECT_EQ(Sources(list_), std::vector<std::string>{"md5filesdata.dat"});
  EXPECT_EQ(list_.baseUrls.size(), 2u);

  CPatchList missing;
  DeleteFileA("serverver.dat");
  EXPECT_EQ(missing.Load(), 0);
  WriteFile("serverver.dat", "not a script at all");
  EXPECT_EQ(missing.Load(), 0);
}

TEST_F(PatchListLoad, TheManifestsOfAChunkedReleaseWithTheirDigestAndSize) {
  const std::string sha(64, 'c');
  server_.manifests = {{"1.0.0.1", "chunks/t-1.0.0.1.manifest", sha, "1200"},
                       {"1.0.0.3", "chunks/t-1.0.0.3.manifest", std::string(64, 'D'), "3400"},
                       {"1.0.0.2", "chunks/t-1.0.0.2.manifest", "", "1200"},   // no digest
                       {"1.0.0.2", "chunks/t-1.0.0.2.manifest", sha, "12kB"},  // no size
                       {"1.0.0.2", "chunks/t-1.0.0.2.manifest", sha, "0"},     // no bytes
                       {"", "chunks/t.manifest", sha, "1200"},                 // no version
                       {"1.0.0.2", "..\\t-1.0.0.2.manifest", sha, "1200"}};    // outside the game folder
  ASSERT_EQ(Load("1.0.0.1"), 1);
  ASSERT_EQ(list_.chunkManifests.size(), 2u);
  EXPECT_EQ(list_.chunkManifests[0].version.Format(), "1.0.0.1");
  EXPECT_EQ(list_.chunkManifests[0].src, "chunks/t-1.0.0.1.manifest");
  EXPECT_EQ(list_.chunkManifests[0].sha256, sha);
  EXPECT_EQ(list_.chunkManifests[0].size, 1200u);
  EXPECT_EQ(list_.chunkManifests[1].sha256, std::string(64, 'd'));
  EXPECT_EQ(list_.chunkManifests[1].size, 3400u);
  server_.manifests.clear();  // a release without the child: none (the list is read anew)
  ASSERT_EQ(Load("1.0.0.1"), 1);
  EXPECT_TRUE(list_.chunkManifests.empty());
}

}  // namespace
