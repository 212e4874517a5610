// The entry of the list of installed programs after an update through the
// real start.tsa, in the test prefix's registry: the entry that names the
// game folder takes the game's new version and size; a refused write is a
// line of Launch.log and the update still ends with the game started.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include "game/uninstall_entry.h"
#include "tests/engine_dll.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "tests/support/test_paths.h"
#include "tests/support/wait_until.h"
#include "tests/uninstall_entry_fixture.h"

namespace {

using enginetest::FileExists;
using enginetest::ReadFile;
using enginetest::WriteFile;

std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The game folder's bytes as the test counts them, in KiB rounded up.
uint64_t FolderKiB(const std::string& folder) {
  uint64_t bytes = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (item.is_regular_file()) bytes += item.file_size();
  }
  return (bytes + 1023) / 1024;
}

class UninstallEntryAfterUpdate : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dll_.Loaded());
    ASSERT_TRUE(CopyFileA(tessaria::test::HostPath(VOXAPC_PATH).c_str(), "voxapc.exe", FALSE));
    SetEnvironmentVariableA("TESSARIA_VOXAPC_LIFETIME_MS", "20000");
    WriteFile("voxa.cfg", "<Config/>");
  }

  // The release 1.0.0.2: a zip patch from 1.0.0.1 and one resource.
  void PutRelease() {
    const std::string patch = "p-1.0.0.1-to-1.0.0.2.zip";
    ASSERT_TRUE(enginetest::WriteZip(release_.Put(patch, ""), {{"data/added.txt", std::string(5000, 'a')}}));
    enginetest::ServerVersion server;
    server.curVer = "1.0.0.2";
    server.updates = {{patch, enginetest::Crc32Of(release_.Read(patch))}};
    release_.PutServerVersion(server);
    const auto resource = release_.PutResource("res/a", std::string(3000, 'r'));
    release_.Put("md5filesdata.dat", enginetest::ChecksumListBytes({resource}));
  }

  // Runs the engine until the game has started; the entry's check runs on
  // while the game does.
  bool RunUntilTheGameStarts() {
    dll_.GameStart(host_.Get(), "data=1");
    return enginetest::PumpUntil([&] { dll_.MsgHandle(host_.Get()); }, [] { return FileExists("voxapc.cmdline"); },
                                 60000);
  }

  void StopGameAndEngine() {
    WriteFile("voxapc.quit", "");
    dll_.GameStop();
  }

  enginetest::GameFolder folder_;
  enginetest::HiddenHostWindow host_;
  enginetest::TestRelease release_;
  enginetest::EngineDll dll_;
  enginetest::TestUninstallEntry entry_{kUninstallEntryKey};
};

TEST_F(UninstallEntryAfterUpdate, EntryOfThisFolderTakesTheNewVersionAndTheGamesSize) {
  PutRelease();
  enginetest::ConfigureGame(release_.BaseUrl(), release_.BaseUrl(), "1.0.0.1");
  // As the installer wrote it at install time: its own version, the folder
  // nearly empty; spelled otherwise than the engine's current folder.
  std::string installLocation = folder_.Path();
  std::replace(installLocation.begin(), installLocation.end(), '\\', '/');
  ASSERT_TRUE(entry_.Write(Wide(installLocation) + L"/", L"3.1.0.0", 1));

  const bool started = RunUntilTheGameStarts();
  const bool refreshed =
      tessaria::test::WaitUntil([&] { return entry_.Version() == L"1.0.0.2" && entry_.KiB() != 1; }, 10000);
  const uint64_t countedKiB = FolderKiB(folder_.Path());
  StopGameAndEngine();
  ASSERT_TRUE(started);
  ASSERT_TRUE(refreshed) << "DisplayVersion " << std::string(entry_.Version().begin(), entry_.Version().end())
                         << ", EstimatedSize " << entry_.KiB();

  EXPECT_EQ(enginetest::IniValue("./gameconfig.ini", "CurVer"), "1.0.0.2");
  // The game's files, the stand-in game and what the engine keeps; the logs
  // may have grown by a line since the walk.
  EXPECT_GE(entry_.KiB(), countedKiB - 2);
  EXPECT_LE(entry_.KiB(), countedKiB);
  EXPECT_GT(entry_.KiB(), 8u);  // the patch's 5000 bytes and the resource's 3000
}

TEST_F(UninstallEntryAfterUpdate, RefusedWriteIsLoggedAndTheGameStillStarts) {
  PutRelease();
  // Nothing to update: the game is at the release's version already.
  WriteFile("data/added.txt", std::string(5000, 'a'));
  enginetest::ConfigureGame(release_.BaseUrl(), release_.BaseUrl(), "1.0.0.2");
  ASSERT_TRUE(entry_.Write(Wide(folder_.Path()), L"3.1.0.0", 1, /*readOnly=*/true));

  const bool started = RunUntilTheGameStarts();
  const char refused[] = "uninstall entry not updated: opening the entry for writing refused (error 5)\n";
  const bool logged =
      tessaria::test::WaitUntil([&] { return ReadFile("Launch.log").find(refused) != std::string::npos; }, 10000);
  StopGameAndEngine();
  EXPECT_TRUE(started);
  EXPECT_TRUE(logged) << ReadFile("Launch.log");
  EXPECT_NE(ReadFile("Launch.log").find("updateend\n"), std::string::npos);
  EXPECT_EQ(entry_.Version(), L"3.1.0.0");
  EXPECT_EQ(entry_.KiB(), 1u);
}

}  // namespace
