// The entry of the list of installed programs brought to the game after an
// update, in the test prefix's real registry (keys of the test's own): only
// an entry that names this game folder changes; none is made; a refused
// write is one line of Launch.log; a stop ends the walk of the folder at once.
#include "game/uninstall_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "config/launch_log.h"
#include "game/folder_walk.h"
#include "tests/support/scratch_folder.h"
#include "tests/uninstall_entry_fixture.h"

namespace {

using enginetest::ScratchEntryKey;
using enginetest::TestUninstallEntry;
using tessaria::test::ReadFile;
using tessaria::test::ScratchFolder;
using tessaria::test::WriteFile;

std::wstring Upper(std::wstring text) {
  std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return static_cast<wchar_t>(towupper(c)); });
  return text;
}

const auto kNeverStop = [] { return false; };

// A game folder of 1000 + 2000 + 1 bytes in two levels (3 KiB rounded up),
// current while the test runs, with its Launch.log open.
class GameFolderWithLog {
 public:
  GameFolderWithLog() : folder_(ScratchFolder::Current::Enter, "tessaria-entry") {
    WriteFile("voxapc.exe", std::string(1000, 'x'));
    WriteFile("maindata/abc", std::string(2000, 'y'));
    WriteFile("maindata/deep/one", "z");
    OpenLaunchLog();
  }
  ~GameFolderWithLog() { CloseLaunchLog(); }
  std::wstring Path() const { return folder_.WidePath(); }
  // The log so far (closed first, so that every line is on the disk).
  std::string Log() {
    CloseLaunchLog();
    return ReadFile("Launch.log");
  }

 private:
  ScratchFolder folder_;
};

TEST(UninstallEntry, SameFolderComparesFullPathsIgnoringCaseAndSeparators) {
  const struct {
    const wchar_t* first;
    const wchar_t* second;
    bool same;
  } cases[] = {
      {L"C:\\Games\\Tessaria", L"C:\\Games\\Tessaria", true},
      {L"C:\\Games\\Tessaria", L"c:/games/TESSARIA/", true},
      {L"C:\\Games\\Tessaria\\\\", L"C:\\Games\\Other\\..\\Tessaria", true},
      {L"C:\\Games\\Tessaria", L"C:\\Games\\Tessaria2", false},
      {L"C:\\Games\\Tessaria", L"D:\\Games\\Tessaria", false},
      {L"C:\\Games\\Tessaria", L"C:\\Games", false},
      {L"", L"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameFolder(c.first, c.second), c.same) << c.first << " / " << c.second;
}

TEST(UninstallEntry, SizeIsKiBRoundedUpAndCappedAtADword) {
  EXPECT_EQ(EntryKiB(0), 0u);
  EXPECT_EQ(EntryKiB(1), 1u);
  EXPECT_EQ(EntryKiB(1024), 1u);
  EXPECT_EQ(EntryKiB(1025), 2u);
  EXPECT_EQ(EntryKiB(uint64_t{1} << 45), MAXDWORD);
}

// Each case on an entry written as the installer writes it (version
// "1.2.0.0", 7 KiB), or on none.
TEST(UninstallEntry, OnlyAnEntryNamingThisFolderChangesAndARefusalIsOneLogLine) {
  enum class Entry { kThisFolderRespelled, kAnotherFolder, kNone, kThisFolderLocked };
  const struct {
    Entry entry;
    UninstallEntryResult result;
    const wchar_t* version;
    DWORD kib;
    const char* log;
  } cases[] = {
      // Launch.log holds nothing yet while the walk runs: the three files only.
      {Entry::kThisFolderRespelled, UninstallEntryResult::kUpdated, L"1.0.0.4", 3, ""},
      {Entry::kAnotherFolder, UninstallEntryResult::kOtherFolder, L"1.2.0.0", 7, ""},
      {Entry::kNone, UninstallEntryResult::kNoEntry, L"", 0, ""},
      {Entry::kThisFolderLocked, UninstallEntryResult::kRefused, L"1.2.0.0", 7,
       "uninstall entry not updated: opening the entry for writing refused (error 5)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.entry));
    GameFolderWithLog game;
    TestUninstallEntry entry(ScratchEntryKey(L"case"));
    if (c.entry == Entry::kThisFolderRespelled) {
      // The installer's spelling may differ from the engine's current folder.
      ASSERT_TRUE(entry.Write(Upper(game.Path()) + L"\\", L"1.2.0.0", 7));
    } else if (c.entry == Entry::kAnotherFolder) {
      ASSERT_TRUE(entry.Write(game.Path() + L"-copy", L"1.2.0.0", 7));
    } else if (c.entry == Entry::kThisFolderLocked) {
      ASSERT_TRUE(entry.Write(game.Path(), L"1.2.0.0", 7, /*readOnly=*/true));
    }

    EXPECT_EQ(RefreshUninstallEntry(entry.KeyPath(), game.Path(), "1.0.0.4", kNeverStop), c.result);
    EXPECT_EQ(entry.Version(), c.version);
    EXPECT_EQ(entry.KiB(), c.kib);
    EXPECT_EQ(entry.Exists(), c.entry != Entry::kNone);  // none is made
    EXPECT_EQ(game.Log(), c.log);
  }
}

TEST(UninstallEntry, StopDuringTheWalkEndsItAtOnceAndLeavesTheSize) {
  GameFolderWithLog game;
  for (int i = 0; i < 40; ++i) WriteFile("maindata/file" + std::to_string(i), "data");
  TestUninstallEntry entry(ScratchEntryKey(L"stopped"));
  ASSERT_TRUE(entry.Write(game.Path(), L"1.2.0.0", 7));

  constexpr uint64_t kStopAt = 5;
  UninstallEntryRefresh* running = nullptr;
  UninstallEntryRefresh refresh(entry.KeyPath(), game.Path(), "1.0.0.4", [&](uint64_t entries) {
    if (entries == kStopAt) running->RequestStop();  // as GameStop does, from the host thread
  });
  running = &refresh;
  ASSERT_TRUE(refresh.Start());
  refresh.Wait();

  EXPECT_EQ(refresh.result(), UninstallEntryResult::kStopped);
  EXPECT_EQ(refresh.entriesWalked(), kStopAt);  // no entry after the stop
  EXPECT_EQ(entry.Version(), L"1.0.0.4");       // written before the walk
  EXPECT_EQ(entry.KiB(), 7u);
  EXPECT_EQ(game.Log(), "");
}

TEST(UninstallEntry, RefreshOnItsThreadEndsAndStopAfterwardsIsHarmless) {
  GameFolderWithLog game;
  TestUninstallEntry entry(ScratchEntryKey(L"thread"));
  ASSERT_TRUE(entry.Write(game.Path(), L"1.2.0.0", 7));
  UninstallEntryRefresh refresh(entry.KeyPath(), game.Path(), "1.0.0.5");
  ASSERT_TRUE(refresh.Start());
  refresh.Wait();
  refresh.Stop();
  EXPECT_EQ(refresh.result(), UninstallEntryResult::kUpdated);
  EXPECT_EQ(entry.Version(), L"1.0.0.5");
  EXPECT_EQ(entry.KiB(), 3u);
}

TEST(FolderWalk, CountsEveryFileAndStopsAtTheBound) {
  ScratchFolder folder;
  WriteFile(folder.Path("a"), std::string(10, 'a'));
  WriteFile(folder.Path("sub/b"), std::string(20, 'b'));
  WriteFile(folder.Path("sub/deeper/c"), std::string(30, 'c'));
  EXPECT_EQ(FolderBytesUnlessStopped(folder.WidePath(), kNeverStop), std::optional<uint64_t>(60));
  // ".", ".." and the entries of three folders: well over four.
  EXPECT_EQ(FolderBytesUnlessStopped(folder.WidePath(), kNeverStop, 4), std::nullopt);
  EXPECT_EQ(FolderBytesUnlessStopped(folder.WidePath(L"missing"), kNeverStop), std::optional<uint64_t>(0));
}

}  // namespace
