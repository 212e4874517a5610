// The extraction state on its own: list order, first patch, versions from the
// names, the checksum list kept, and an archive that reaches outside.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/engine_config.h"
#include "config/launch_log.h"
#include "handles/win_handles.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "status/unzip_status.h"

namespace {

using enginetest::FileExists;
using enginetest::WriteFile;

// The texts of the reports posted until one carries marker (or 10 s pass).
std::vector<std::string> TextsUntil(const char* marker) {
  std::vector<std::string> texts;
  for (const enginetest::TakenReport& report : enginetest::ReportsUntil(marker)) texts.push_back(report.text);
  return texts;
}

class Extraction : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateDirectoryA("update", nullptr);
    WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.0\r\nFIRST_PATCH_BQ=base-firstpatch.zip\r\n");
    list_.firstPatchName = "base-firstpatch.zip";
  }
  // A patch the download state has passed: below the list's cursor.
  void Add(const std::string& src, const std::string& folder = "update\\") {
    list_.patches.push_back(MakePatch(src, "", 0, folder));
    list_.readyPatches = list_.PatchCount();
  }
  // The extraction of the list run until the report `last`, which must be
  // the last one it posts (the state is gone, its worker ended, on return).
  void ExtractUntil(const char* last) {
    CUnZipStatus state(&states_, &list_);
    ASSERT_EQ(state.Enter(), 1);
    const std::vector<std::string> texts = TextsUntil(last);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), last);
  }
  void ExtractUntilUnpatchEnd() { ExtractUntil(engine_texts::kMarkerUnpatchEnd); }
  enginetest::GameFolder folder_;
  enginetest::HiddenHostWindow host_;
  StateContext states_{host_.Get()};
  CPatchList list_;
};

TEST_F(Extraction, ArchivesInListOrderAdvanceCurVerAndKeepTheChecksumList) {
  ASSERT_TRUE(enginetest::WriteZip("update\\base-firstpatch.zip", {{"a.txt", "base"}}));
  ASSERT_TRUE(enginetest::WriteZip("update\\p-1.0.0.1-to-1.0.0.2-x.zip", {{"a.txt", "two"}}));
  ASSERT_TRUE(enginetest::WriteZip("update\\p-1.0.0.2-to-1.0.0.3-y.ZIP", {{"a.txt", "three"}}));
  WriteFile("md5filesdata.dat", "list");
  Add("base-firstpatch.zip");
  Add("p-1.0.0.0-to-1.0.0.1-never-downloaded.zip");
  Add("p-1.0.0.1-to-1.0.0.2-x.zip");
  Add("p-1.0.0.2-to-1.0.0.3-y.ZIP");  // not an extension the engine extracts
  Add("md5filesdata.dat", "");
  {
    CUnZipStatus state(&states_, &list_);
    ASSERT_EQ(state.Enter(), 1);
    const std::vector<std::string> texts = TextsUntil(engine_texts::kMarkerUnpatchEnd);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), engine_texts::kWaitingForExtracting);
    EXPECT_EQ(texts.back(), engine_texts::kMarkerUnpatchEnd);
  }
  EXPECT_EQ(enginetest::ReadFile("a.txt"), "two");
  EXPECT_EQ(engine_config::ReadFirstPatchName(), "");
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.3");  // versions of the capitalised name still count
  for (const char* gone :
       {"update\\base-firstpatch.zip", "update\\p-1.0.0.1-to-1.0.0.2-x.zip", "update\\p-1.0.0.2-to-1.0.0.3-y.ZIP"})
    EXPECT_FALSE(FileExists(gone)) << gone;
  EXPECT_TRUE(FileExists("md5filesdata.dat"));
}

// Downloads and extraction alternate: the extraction takes only the patches
// below the cursor (those downloaded so far), and each round leaves the
// archives it applied deleted, so one patch at a time waits on the disk.
TEST_F(Extraction, OnlyThePatchesBelowTheCursorAreExtracted) {
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.1\r\nFIRST_PATCH_BQ=\r\n");
  const std::string first = "update\\p-1.0.0.1-to-1.0.0.2-x.zip";
  const std::string second = "update\\p-1.0.0.2-to-1.0.0.3-y.zip";
  ASSERT_TRUE(enginetest::WriteZip(first, {{"a.txt", "two"}}));
  ASSERT_TRUE(enginetest::WriteZip(second, {{"a.txt", "three"}}));
  Add("p-1.0.0.1-to-1.0.0.2-x.zip");
  Add("p-1.0.0.2-to-1.0.0.3-y.zip");
  Add("md5filesdata.dat", "");
  list_.readyPatches = 1;
  ASSERT_NO_FATAL_FAILURE(ExtractUntilUnpatchEnd());
  EXPECT_EQ(enginetest::ReadFile("a.txt"), "two");
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.2");
  EXPECT_FALSE(FileExists(first));
  EXPECT_TRUE(FileExists(second));  // above the cursor: not touched

  // The next round: the first archive is gone, the second is applied.
  list_.readyPatches = 2;
  ASSERT_NO_FATAL_FAILURE(ExtractUntilUnpatchEnd());
  EXPECT_EQ(enginetest::ReadFile("a.txt"), "three");
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.3");
  EXPECT_FALSE(FileExists(second));
}

// A player who chose English (game_env 10 in "voxa.cfg") reads the
// extraction's progress in English, counted by the archive's entries.
TEST_F(Extraction, ProgressTextsFollowTheGameLanguage) {
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.1\r\nFIRST_PATCH_BQ=\r\n");
  Add("p-1.0.0.1-to-1.0.0.2-x.zip");
  for (const int gameEnv : {0, 10}) {
    ASSERT_TRUE(enginetest::WriteZip("update\\p-1.0.0.1-to-1.0.0.2-x.zip", {{"a.txt", "two"}, {"b.txt", "two"}}));
    states_.gameEnv = gameEnv;
    CUnZipStatus state(&states_, &list_);
    ASSERT_EQ(state.Enter(), 1);
    const std::vector<std::string> texts = TextsUntil(engine_texts::kMarkerUnpatchEnd);
    const std::string expected =
        gameEnv == 10 ? "Decompression progress(2 / 2)..." : "\xBD\xE2\xD1\xB9\xBD\xF8\xB6\xC8(2 / 2)...";
    EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << "game_env " << gameEnv;
  }
}

// A kill may come at any instant: whenever the archive is gone, what it
// brought is recorded (CurVer advanced, its deletion list applied), so the
// next run never has to fetch it again. The deletion list is long, so that
// applying it takes a while: an archive deleted before it shows.
TEST_F(Extraction, AtEveryInstantTheArchiveOrItsRecordsAreThere) {
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.1\r\nFIRST_PATCH_BQ=\r\n");
  WriteFile("gone.txt", "removed by the step");
  std::vector<std::string> records(4000, "never-there.txt");
  records.push_back("gone.txt");
  const std::string archive = "update\\p-1.0.0.1-to-1.0.0.2-x.zip";
  ASSERT_TRUE(
      enginetest::WriteZip(archive, {{"a.txt", "two"}, {"DelFiles1.dat", enginetest::DeletionListBytes(records)}}));
  Add("p-1.0.0.1-to-1.0.0.2-x.zip");
  int looks = 0;
  int unrecorded = 0;  // instants with the archive gone and its records missing
  {
    CUnZipStatus state(&states_, &list_);
    ASSERT_EQ(state.Enter(), 1);
    bool ended = false;
    for (int i = 0; i < 20000 && !ended; ++i) {  // at most about 20 s
      if (!FileExists(archive)) {
        ++looks;
        if (engine_config::ReadCurVer() != "1.0.0.2" || FileExists("gone.txt")) ++unrecorded;
      }
      EngineEvent event;
      if (!EngineEventQueue::Instance().TakeFront(&event)) {
        Sleep(1);
        continue;
      }
      auto* record = static_cast<StatusReportRecord*>(event.pointer);
      ended = std::string(record->text) == engine_texts::kMarkerUnpatchEnd;
      delete record;
    }
    ASSERT_TRUE(ended);
  }
  if (!FileExists(archive)) {  // the last look, after the end marker
    ++looks;
    if (engine_config::ReadCurVer() != "1.0.0.2" || FileExists("gone.txt")) ++unrecorded;
  }
  EXPECT_GT(looks, 0);
  EXPECT_EQ(unrecorded, 0) << "the archive was deleted before its version and deletion list were recorded";
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.2");
  EXPECT_FALSE(FileExists("gone.txt"));
}

// The records of an archive cannot be written (here another program holds
// gameconfig.ini; a full disk does the same): the archive is all the next
// run has, so it stays, and nothing after it is extracted in this run. The
// base patch clears FIRST_PATCH_BQ before its archive goes, a step advances
// CurVer before its archive goes. Once the file can be written the next run
// extracts the archive again and records it.
struct RefusedRecord {
  const char* archive;
  const char* key;     // the record that could not be written
  const char* before;  // its value before
  const char* after;   // its value once recorded
};

class RecordRefused : public Extraction, public ::testing::WithParamInterface<RefusedRecord> {};

TEST_P(RecordRefused, KeepsTheArchiveUntilItsRecordIsWritten) {
  const RefusedRecord& record = GetParam();
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.1\r\nFIRST_PATCH_BQ=base-firstpatch.zip\r\n");
  const std::string archive = std::string("update\\") + record.archive;
  ASSERT_TRUE(enginetest::WriteZip(archive, {{"a.txt", "new"}}));
  Add(record.archive);
  OpenLaunchLog();
  {
    // Held with no sharing: every write of the file fails.
    ScopedHandle held(
        CreateFileA("gameconfig.ini", GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(held);
    ASSERT_NO_FATAL_FAILURE(ExtractUntil(engine_texts::kDecompressionFailure));
  }
  CloseLaunchLog();
  EXPECT_TRUE(FileExists(archive)) << "deleted with its record unwritten";
  EXPECT_EQ(engine_config::ReadText(engine_config::kGameConfig, record.key, "", 260), record.before);
  EXPECT_NE(enginetest::ReadFile("Launch.log").find("cannot write ./gameconfig.ini: " + archive), std::string::npos);

  ASSERT_NO_FATAL_FAILURE(ExtractUntilUnpatchEnd());
  EXPECT_FALSE(FileExists(archive));
  EXPECT_EQ(engine_config::ReadText(engine_config::kGameConfig, record.key, "", 260), record.after);
  EXPECT_EQ(enginetest::ReadFile("a.txt"), "new");
}

INSTANTIATE_TEST_SUITE_P(
    Archives, RecordRefused,
    ::testing::Values(RefusedRecord{"base-firstpatch.zip", "FIRST_PATCH_BQ", "base-firstpatch.zip", ""},
                      RefusedRecord{"p-1.0.0.1-to-1.0.0.2-x.zip", "CurVer", "1.0.0.1", "1.0.0.2"}),
    [](const ::testing::TestParamInfo<RefusedRecord>& info) { return std::string(info.param.key); });

// A stop (the player closes the launcher) while a large entry is written
// ends the extraction inside the entry, not at its end: the archive stays
// whole for the next run, nothing is recorded.
TEST_F(Extraction, AStopEndsTheExtractionInsideALargeEntry) {
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.1\r\nFIRST_PATCH_BQ=\r\n");
  const std::string archive = "update\\p-1.0.0.1-to-1.0.0.2-x.zip";
  // Zeros: the archive is small, the entry is not. Written whole well
  // within the 3 s after which a state's worker that does not stop is
  // ended by force, so a stop looked at only between entries shows.
  const size_t large = 128u << 20;
  ASSERT_TRUE(enginetest::WriteZip(archive, {{"large.dat", std::string(large, '\0')}, {"after.txt", "after"}}));
  Add("p-1.0.0.1-to-1.0.0.2-x.zip");
  {
    CUnZipStatus state(&states_, &list_);
    ASSERT_EQ(state.Enter(), 1);
    // Polled every millisecond, not through WaitUntil: the stop must come
    // while the entry is still being written.
    bool started = false;
    for (int i = 0; i < 20000 && !started; ++i) {  // at most about 20 s
      started = enginetest::FileSize("large.dat") > 0;
      if (!started) Sleep(1);
    }
    ASSERT_TRUE(started) << "the entry was never written";
  }  // the stop: the state waits for its worker
  EXPECT_LT(enginetest::FileSize("large.dat"), static_cast<int64_t>(large)) << "the whole entry was written first";
  EXPECT_FALSE(FileExists("after.txt"));
  EXPECT_TRUE(FileExists(archive));
  EXPECT_EQ(engine_config::ReadCurVer(), "1.0.0.1");
}

// A zip refused for an entry's name (a device name, a trailing dot, a path
// outside) fails like a damaged archive, and Launch.log names the archive
// and the entry, as for a 7z archive.
TEST_F(Extraction, AZipRefusedForAnEntryNameSaysWhichInLaunchLog) {
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.1\r\nFIRST_PATCH_BQ=\r\n");
  Add("p-1.0.0.1-to-1.0.0.2-x.zip");
  for (const char* name : {"CON.txt", "data/aux", "data/name.", "../evil.txt"}) {
    const std::string archive = "update\\p-1.0.0.1-to-1.0.0.2-x.zip";
    ASSERT_TRUE(enginetest::WriteZip(archive, {{"a.txt", "two"}, {name, "refused"}}));
    OpenLaunchLog();  // emptied
    ASSERT_NO_FATAL_FAILURE(ExtractUntil(engine_texts::kDecompressionFailure));
    CloseLaunchLog();
    std::string shown = name;
    std::replace(shown.begin(), shown.end(), '/', '\\');
    const std::string log = enginetest::ReadFile("Launch.log");
    EXPECT_NE(log.find(archive + " cannot be extracted, " + shown), std::string::npos) << name << "\n" << log;
    EXPECT_FALSE(FileExists(archive));  // fetched again next time
  }
}

TEST_F(Extraction, ArchiveReachingOutsideFailsAndIsDeleted) {
  CreateDirectoryA("game", nullptr);
  SetCurrentDirectoryA("game");
  CreateDirectoryA("update", nullptr);
  ASSERT_TRUE(enginetest::WriteZip("update\\p-1.0.0.1-to-1.0.0.2-x.zip", {{"../evil.txt", "evil"}}));
  Add("p-1.0.0.1-to-1.0.0.2-x.zip");
  ASSERT_NO_FATAL_FAILURE(ExtractUntil(engine_texts::kDecompressionFailure));
  EXPECT_FALSE(FileExists("..\\evil.txt"));
  EXPECT_FALSE(FileExists("update\\p-1.0.0.1-to-1.0.0.2-x.zip"));  // fetched again next time
  SetCurrentDirectoryA("..");
}

}  // namespace
