// The uninstaller's removal on a game folder laid out as the installer, the
// engine, the launcher, a release and the player leave it: what is
// Tessaria's goes (by list and by name, never by type), the player's stays,
// and keeping the game data keeps the game and its lists.
#include "uninstaller/installation_removal.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "codecs/md5.h"
#include "tests/support/scratch_folder.h"

namespace {

using tessaria::test::ScratchFolder;
using tessaria::test::WriteFile;

std::string Record(const std::string& key) {
  std::string record(76, '\0');
  record.replace(0, 32, key);
  record.replace(33, 32, std::string(32, '0'));
  record[73] = 1;
  return record;
}

const std::string kResource = Md5Hex("data/world.pak");
const std::string kOldResource = Md5Hex("data/gone.pak");

uninstall::RemovalOptions Options(bool keep) {
  uninstall::RemovalOptions options;
  options.installerFiles = {L"Pebblet.exe", L"start.tsa", L"configbase.ini", L"uninstall.exe"};
  options.installerFolders = {L"pluginres"};
  options.marker = L"TessariaInstall.ini";
  options.keepGameData = keep;
  return options;
}

std::set<std::string> Left(const ScratchFolder& folder) {
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Path())) {
    left.insert(entry.path().lexically_relative(folder.Path()).generic_string());
  }
  return left;
}

class InstallationRemoval : public ::testing::Test {
 protected:
  void SetUp() override {
    // The installer's.
    for (const char* name : {"Pebblet.exe", "start.tsa", "configbase.ini", "uninstall.exe", "TessariaInstall.ini",
                             "pluginres/font/heiti.ttf", "pluginres/splash.png"}) {
      WriteFile(folder_.Path(name), "installer");
    }
    // The release's, named by the checksum lists of the installed and the
    // previous version: top-folder files of any type by the key of their
    // name, whatever its case on disk, resources by key, partial downloads.
    WriteFile(folder_.Path("md5filesdata.dat"), Record(Md5Hex("voxapc.exe")) + Record(Md5Hex("readme.txt")) +
                                                    Record(Md5Hex("sound.pak")) + Record(kResource) +
                                                    std::string(10, 'x'));  // a remainder is ignored
    WriteFile(folder_.Path("md5filesdatacmp.dat"), Record(kOldResource));
    for (const char* name : {"voxapc.exe", "ReadMe.txt", "sound.pak", "sound.pak.tmp"}) {
      WriteFile(folder_.Path(name), "game");
    }
    WriteFile(folder_.Path("maindata/" + kResource), std::string(3000, 'r'));
    WriteFile(folder_.Path("maindata/" + kOldResource + ".tmp"), "partial");
    WriteFile(folder_.Path("update/patch-1.0.0.2.zip"), "patch");
    WriteFile(folder_.Path("update/chunks/a.tmp"), "chunk");
    // The engine's and the launcher's own files.
    for (const char* name :
         {"gameconfig.ini", "configload.ini", "Launch.log", "MicroRuzuduzuLog.txt", "achive_profile", "12345678.dll",
          "DelFiles1.0.0.2.dat", "md5filesdatadeleted.dat", "msvcr120.dll", "held-copy.dll"}) {
      WriteFile(folder_.Path(name), "engine");
    }
    WriteFile(folder_.Path("movedaside.txt"), "held-copy.dll\r\n");
    // The player's: files of the same types as ours, in the top folder and in ours.
    for (const char* name :
         {"notes.txt", "mods.pak", "mymod.dll", "tool.exe", "my.ini", "screenshots/shot.png", "maindata/player.txt"}) {
      WriteFile(folder_.Path(name), "player");
    }
  }

  ScratchFolder folder_;
};

TEST_F(InstallationRemoval, RemovesWhatIsOursByListAndNameAndKeepsThePlayers) {
  const uninstall::RemovalResult result = uninstall::RemoveInstallation(folder_.WidePath(), Options(false));
  EXPECT_EQ(Left(folder_), (std::set<std::string>{"maindata", "maindata/player.txt", "mods.pak", "my.ini", "mymod.dll",
                                                  "notes.txt", "screenshots", "screenshots/shot.png", "tool.exe"}));
  EXPECT_EQ(result.removedFiles, 28u);
  EXPECT_EQ(result.failedFiles, 0u);
}

TEST_F(InstallationRemoval, KeepingTheGameDataRemovesOnlyTheInstallersFiles) {
  const uint64_t before = uninstall::GameDataBytes(folder_.WidePath(), Options(true));
  uninstall::RemoveInstallation(folder_.WidePath(), Options(true));
  const std::set<std::string> left = Left(folder_);
  for (const char* gone : {"Pebblet.exe", "start.tsa", "configbase.ini", "uninstall.exe", "pluginres"}) {
    EXPECT_EQ(left.count(gone), 0u) << gone;
  }
  for (const std::string& kept :
       std::vector<std::string>{"TessariaInstall.ini", "gameconfig.ini", "md5filesdata.dat", "voxapc.exe", "ReadMe.txt",
                                "maindata/" + kResource, "update/patch-1.0.0.2.zip", "notes.txt"}) {
    EXPECT_EQ(left.count(kept), 1u) << kept;
  }
  // The size told to the player: every kept file of ours (the resource's 3000 bytes among them).
  EXPECT_GE(before, 3000u);
  EXPECT_LT(before, 3000u + 1000u);
}

TEST(InstallationRemovalFolders, AFolderWithoutListsLosesOnlyNamedFiles) {
  ScratchFolder folder;
  WriteFile(folder.Path("readme.txt"), "someone else's");
  WriteFile(folder.Path("maindata/" + kResource), "not listed here");
  WriteFile(folder.Path("Pebblet.exe"), "installer");
  uninstall::RemoveInstallation(folder.WidePath(), Options(false));
  EXPECT_EQ(Left(folder), (std::set<std::string>{"maindata", "maindata/" + kResource, "readme.txt"}));
}

}  // namespace
