// The resource scan: the files it reads and hashes (ahead, on two threads),
// the order of its reports, its decisions on a table of local files, and a
// stop in the middle of a large file.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "codecs/md5.h"
#include "module/engine_api.h"
#include "flow/engine_context.h"
#include "report/engine_event_queue.h"
#include "module/engine_globals.h"
#include "report/engine_texts.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "handles/win_handles.h"
#include "tests/host_window_fixture.h"
#include "digest/file_md5_reader.h"
#include "status/idle_states.h"
#include "digest/scan_ahead.h"
#include "status/update_game_res_status.h"

namespace {

using enginetest::FileExists;
using enginetest::Md5Of;
using enginetest::ReadFile;
using enginetest::WriteFile;

constexpr size_t kOneRead = 1 << 20;  // the reader's block

// Content of a file that takes several reads, not all of them whole.
std::string LargeContent() {
  std::string bytes(2 * kOneRead + 4321, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
  return bytes;
}

struct LocalCase {
  const char* name;
  bool present;
  std::string local;   // the bytes on disk
  std::string listed;  // the bytes the checksum list names
};

std::vector<LocalCase> LocalCases() {
  const std::string large = LargeContent();
  std::string largeDamaged = large;
  largeDamaged[kOneRead + 5] ^= 0x40;  // in the second read
  return {
      {"missing", false, "", "fetched"},
      {"damaged", true, "old bytes", "new bytes"},
      {"right", true, "same bytes", "same bytes"},
      {"empty-right", true, "", ""},
      {"empty-damaged", true, "", "not empty"},
      {"cut", true, "0123456789", "0123456789abcdef"},
      {"one-read", true, std::string(kOneRead, 'x'), std::string(kOneRead, 'x')},
      {"large-right", true, large, large},
      {"large-damaged", true, largeDamaged, large},
  };
}

TEST(ScanFiles, ReaderAndAheadAgreeWithAnIndependentMd5InTheListsOrder) {
  enginetest::GameFolder folder;
  std::vector<std::string> paths;
  std::vector<std::string> expected;  // empty: missing
  for (const LocalCase& c : LocalCases()) {
    paths.push_back(c.name);
    if (c.present) WriteFile(c.name, c.local);
    expected.push_back(c.present ? Md5Hex(c.local) : std::string());
  }
  CreateDirectoryA("a-folder", nullptr);  // exists, but is no readable file
  paths.push_back("a-folder");
  expected.push_back("");

  FileMd5Reader reader;
  const std::atomic<bool> stop{false};
  ScanAhead ahead(paths, stop, /*threads=*/2, /*window=*/3);
  for (size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const FileMd5 direct = reader.Read(paths[i]);
    const FileMd5 early = ahead.Take(i);
    EXPECT_EQ(direct.kind, early.kind);
    EXPECT_EQ(direct.md5Hex, early.md5Hex);
    if (paths[i] == "a-folder") {
      EXPECT_EQ(direct.kind, FileMd5::kUnreadable);
    } else if (expected[i].empty()) {
      EXPECT_EQ(direct.kind, FileMd5::kMissing);
    } else {
      EXPECT_EQ(direct.kind, FileMd5::kDigest);
      EXPECT_EQ(direct.md5Hex, expected[i]);
    }
  }
}

TEST(ScanFiles, AStopInTheMiddleOfALargeFileEndsTheScanPromptly) {
  enginetest::GameFolder folder;
  {
    // 6 GiB (sparse where the file system allows): hashing it whole takes
    // about 9 s here; a stop heard inside the file ends it in about 0.2 s.
    ScopedHandle file(CreateFileA("huge.pak", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    LARGE_INTEGER size;
    size.QuadPart = 6LL << 30;
    ASSERT_TRUE(SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN));
    ASSERT_TRUE(SetEndOfFile(file.get()));
  }
  WriteFile("small", "bytes");
  std::atomic<bool> stop{false};
  const auto started = std::chrono::steady_clock::now();
  {
    ScanAhead ahead({"small", "huge.pak", "small"}, stop);
    EXPECT_EQ(ahead.Take(0).md5Hex, Md5Of("bytes"));
    stop = true;  // as the state's destructor sets it, from another thread
    EXPECT_EQ(ahead.Take(1).kind, FileMd5::kStopped);
  }  // the threads leave the huge file at their next block
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  // Well inside the 3000 ms the state gives its scan thread before it ends
  // it by force, and far below the time of hashing the file whole.
  EXPECT_LT(took.count(), 1500);
}

// Drains the event queue: the texts with their values in the order posted
// (the scan's texts, nothing else, in this test), and whether "updateend"
// came.
std::vector<std::string> ScanningTexts(bool* updateEnd) {
  std::vector<std::string> texts;
  EngineEvent event;
  while (EngineEventQueue::Instance().TakeFront(&event)) {
    if (event.id != kStatusReport) continue;
    auto* record = static_cast<StatusReportRecord*>(event.pointer);
    const std::string text = record->text;
    if (text == engine_texts::kMarkerUpdateEnd) {
      *updateEnd = true;
    } else if (!text.empty()) {
      texts.push_back(text + " " + std::to_string(record->value));
    }
    delete record;
  }
  return texts;
}

TEST(ScanFiles, ReportsComeInTheListsOrderAndRightFilesStayUntouched) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  EngineEventQueue::Instance().DiscardAll();
  CreateDirectoryA("maindata", nullptr);
  std::vector<enginetest::ChecksumEntry> entries;
  for (int i = 0; i < 40; ++i) {
    const std::string bytes = "file " + std::to_string(i) + std::string(i * 300, 'z');
    const std::string key = Md5Of("data/file" + std::to_string(i));
    WriteFile("maindata/" + key, bytes);
    entries.push_back({key, Md5Of(bytes), i % 7 != 3});  // some records take no part
  }
  WriteFile("md5filesdata.dat", enginetest::ChecksumListBytes(entries));
  CPatchList patches;
  bool updateEnd = false;
  {
    StateContext states;
    states.hostWindow = host.Get();
    CUpdateGameResStatus state(&states, CVersion(), &patches, ScanMode::kUpdate);
    state.Work();
    const std::vector<std::string> texts = ScanningTexts(&updateEnd);
    int taking = 0;
    for (const auto& entry : entries) taking += entry.takesPart ? 1 : 0;
    ASSERT_EQ(static_cast<int>(texts.size()), taking);
    const char* format = engine_texts::ByLanguage(states.gameEnv, engine_texts::kScanningZh, engine_texts::kScanningEn);
    for (int i = 1; i <= taking; ++i) {
      char text[kStatusTextSize];
      std::snprintf(text, sizeof text, format, i, taking);
      EXPECT_EQ(texts[i - 1], text + (" " + std::to_string(i * 10000 / taking)));
    }
  }
  EXPECT_TRUE(updateEnd);  // nothing to fetch
  for (const auto& entry : entries) EXPECT_TRUE(FileExists("maindata/" + entry.key));
}

// The whole update in update mode (a hotfix without a patch: only the
// checksum list is fetched) over a table of local files: the damaged ones are
// deleted and fetched with the missing ones, the right ones are not fetched.
TEST(ScanFiles, RepairFetchesExactlyTheMissingAndDamagedFiles) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease release;
  enginetest::ServerVersion server;
  server.curVer = "1.0.0.4";
  release.PutServerVersion(server);
  CreateDirectoryA("maindata", nullptr);
  std::vector<enginetest::ChecksumEntry> entries;
  int toFetch = 0;
  for (const LocalCase& c : LocalCases()) {
    const enginetest::ChecksumEntry entry = release.PutResource(std::string("data/") + c.name, c.listed);
    entries.push_back(entry);
    if (c.present) WriteFile("maindata/" + entry.key, c.local);
    if (!c.present || c.local != c.listed) ++toFetch;
  }
  release.Put("md5filesdata.dat", enginetest::ChecksumListBytes(entries));
  enginetest::ConfigureGame(release.BaseUrl(), release.BaseUrl(), "1.0.0.3");

  EngineGameStart(host.Get(), "");
  EngineContext* context = EngineGlobals::Context();
  ASSERT_TRUE(enginetest::PumpUntil(
      [] { EngineMsgHandle(); }, [&] { return dynamic_cast<CSelectWaitingStatus*>(context->currentStatus) != nullptr; },
      60000))
      << context->progressText;
  context->statistics->FlushStatRecords(/*timed=*/false, /*forced=*/true);
  EXPECT_TRUE(enginetest::PumpUntil([] {}, [&] { return context->statisticsQueue.PendingCount() == 0; }, 5000));
  // One transfer record per fetched file, plus the version archive and the list.
  EXPECT_TRUE(enginetest::PumpUntil(
      [] {}, [&] { return enginetest::CollectorRecordsWith("flow-" + release.Tag() + "/") >= toFetch + 2; }, 5000));
  EngineGameStop();

  const std::vector<LocalCase> cases = LocalCases();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(ReadFile("maindata/" + entries[i].key), cases[i].listed);
  }
  EXPECT_EQ(enginetest::CollectorRecordsWith("flow-" + release.Tag() + "/"), toFetch + 2);
  EXPECT_EQ(enginetest::IniValue("./gameconfig.ini", "CurVer"), "1.0.0.4");
}

}  // namespace
