// The engine's settings files written on a full disk (the small ext4 disk of
// the disk-full cases, a loop-mounted image): the file is never left empty
// or cut short. Either the write fails and leaves the file as it was, or it
// holds every key with the new value; once there is room again a write
// succeeds. (Measured under Wine 8 on this disk: the profile functions
// rewrite a file that grows past its blocks with no byte free, cut it at
// 4096 bytes, and report success.)
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/engine_config.h"
#include "handles/win_handles.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace fs = std::filesystem;

namespace {

// The disk's blocks are 1 KiB; the file ends 4 bytes short of its fifth
// block's end, so that the longer value written below takes it past five
// blocks: the rewrite needs a block the full disk does not have.
constexpr size_t kBlock = 1024;
const std::string kHead = "[OPTION]\r\nCurVer=1.0.0.1\r\nFIRST_PATCH_BQ=\r\nRETRY_PAUSE_MS=1000\r\nSTATS_URL_DOMESTIC=";
const std::string kBefore = kHead + std::string(5 * kBlock - 4 - kHead.size() - 2, 'u') + "\r\n";
const std::string kNewVersion = "1.0.0.2-and-a-longer-name";

std::string ReadAll(const fs::path& path) { return tessaria::test::ReadFile(path.string()); }

// Writes blocks of the given size until the disk refuses one.
void FillWith(HANDLE file, DWORD blockSize) {
  const std::string block(blockSize, 'f');
  for (int i = 0; i < 1 << 20; ++i) {  // far more than the disk holds
    DWORD written = 0;
    if (!WriteFile(file, block.data(), blockSize, &written, nullptr) || written != blockSize) return;
  }
}

class SettingsOnAFullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    disk_ = fs::path(tessaria::test::HostPath(SMALL_DISK_DIR));
    if (!fs::exists(disk_ / "small-disk.mounted")) {
      GTEST_SKIP() << "no small disk at " << disk_.string() << " (mounting the disk image needs root)";
    }
    game_ = disk_ / "settings-game";
    filler_ = disk_ / "settings-filler";
    std::error_code ignored;
    fs::remove_all(game_, ignored);
    fs::remove(filler_, ignored);
    fs::create_directories(game_);
    // On the disk, not only in the cache, as a file of an earlier run is:
    // blocks a rewrite frees then come back only after the journal's commit.
    ScopedHandle config(CreateFileA((game_ / "gameconfig.ini").string().c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(config &&
                WriteFile(config.get(), kBefore.data(), static_cast<DWORD>(kBefore.size()), &written, nullptr) &&
                FlushFileBuffers(config.get()));
    GetCurrentDirectoryA(MAX_PATH, previous_);
    ASSERT_TRUE(SetCurrentDirectoryA(game_.string().c_str()));
  }
  void TearDown() override {
    if (game_.empty()) return;
    SetCurrentDirectoryA(previous_);
    std::error_code ignored;
    fs::remove(filler_, ignored);
    fs::remove_all(game_, ignored);
  }
  // Leaves no byte free on the disk.
  void FillTheDisk() {
    ScopedHandle filler(CreateFileA(filler_.string().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(filler);
    FillWith(filler.get(), 1 << 20);
    FillWith(filler.get(), 1024);
    FillWith(filler.get(), 1);
    ULARGE_INTEGER available = {};
    ASSERT_TRUE(GetDiskFreeSpaceExA(game_.string().c_str(), &available, nullptr, nullptr));
    ASSERT_LT(available.QuadPart, 1024u);
  }

  fs::path disk_;
  fs::path game_;
  fs::path filler_;
  char previous_[MAX_PATH] = {};
};

TEST_F(SettingsOnAFullDisk, AWriteWithoutRoomFailsAndLeavesTheFileAsItWas) {
  ASSERT_EQ(kBefore.size(), 5 * kBlock - 4);
  // The rewritten file would not fit in the blocks the old one held.
  ASSERT_GT(kBefore.size() + kNewVersion.size() - std::string("1.0.0.1").size(), 5 * kBlock);
  ASSERT_NO_FATAL_FAILURE(FillTheDisk());
  const bool written = engine_config::WriteCurVer(kNewVersion);
  const std::string after = ReadAll(game_ / "gameconfig.ini");
  if (written) {
    // The system found room after all: then the file holds every key.
    EXPECT_NE(after.find("CurVer=" + kNewVersion), std::string::npos) << after;
    EXPECT_NE(after.find("RETRY_PAUSE_MS=1000"), std::string::npos) << after;
    EXPECT_NE(after.find(kBefore.substr(kBefore.size() - 40)), std::string::npos) << "cut short: " << after.size();
  } else {
    EXPECT_EQ(after, kBefore);
  }
  EXPECT_EQ(engine_config::ReadCurVer(), written ? kNewVersion : "1.0.0.1");

  ASSERT_TRUE(fs::remove(filler_));
  EXPECT_TRUE(engine_config::WriteCurVer("1.0.0.3"));
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.3");
  EXPECT_EQ(engine_config::ReadText(engine_config::kGameConfig, "RETRY_PAUSE_MS", "", 64), "1000");
}

}  // namespace
