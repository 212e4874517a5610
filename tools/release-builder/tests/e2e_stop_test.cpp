// End to end, the player closing the launcher in the middle of an archive:
// the engine host stops the engine (GameStop) once a chosen entry of a large
// patch has appeared in the game folder. Nothing of that archive is recorded
// (CurVer and FIRST_PATCH_BQ stay, the archive stays in "update\"), and the
// next run extracts it again from the start without fetching it again. Both
// archive formats: a large base patch (zip) of a fresh folder, and a large
// last step (7z) of an installed one. The stop point is drawn at random; the
// seed is printed, and TESSARIA_STOP_SEED repeats a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <random>

#include "tools/release-builder/tests/e2e_release_edit.h"
#include "tools/release-builder/tests/e2e_support.h"
#include "tools/release-builder/tests/release_fixture.h"

namespace fs = std::filesystem;
using namespace e2e;

namespace {

// About 28 MiB in many entries: extracting them takes long enough under Wine
// (most of it is the cost per file) for a stop to land well inside.
constexpr int kBulkEntries = 600;
constexpr size_t kBulkEntrySize = 48 * 1024;

std::string BulkName(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "data/bulk/part%04d.bin", i);
  return name;
}

std::string BulkBytes(int i) {
  std::mt19937 random(static_cast<unsigned>(i) + 1);
  std::string bytes(kBulkEntrySize, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

unsigned StopSeed() {
  const char* given = std::getenv("TESSARIA_STOP_SEED");
  const unsigned seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : GetTickCount();
  std::printf("stop seed: %u (TESSARIA_STOP_SEED=%u repeats this run)\n", seed, seed);
  return seed;
}

struct StopCase {
  const char* label;
  bool installed;                 // 1.0.0.1 installed, else a fresh folder fetching the base patch
  const char* archive;            // the large archive the stop lands in
  const char* curVer;             // CurVer while that archive waits
  const char* firstPatchSetting;  // FIRST_PATCH_BQ of "gameconfig.ini" while it waits
  int appliedBefore;              // archives of the chain applied before it
};

void PrintTo(const StopCase& stopCase, std::ostream* out) { *out << stopCase.label; }

class StopDuringExtraction : public ::testing::TestWithParam<StopCase> {
 protected:
  void SetUp() override {
    label_ = GetParam().label;
    hostName_ = "tessaria-stop-" + label_ + ".exe";
    logStart_ = AccessLogSize();
    const fs::path release = CopyReleaseForCase(label_);
    ASSERT_NO_FATAL_FAILURE(RewritePatch(release, GetParam().archive, [](ArchiveEntries& entries) {
      for (int i = 0; i < kBulkEntries; ++i) entries.emplace_back(BulkName(i), BulkBytes(i));
    }));
    servedSize_ = fs::file_size(release / GetParam().archive);
    game_ = fs::path(scratch_.Path("game"));
    ASSERT_NO_FATAL_FAILURE(PrepareGame(game_, label_, hostName_, GetParam().installed));
  }
  void TearDown() override {
    if (!game_.empty()) CloseGameStandIn(game_);
  }

  reltest::ScratchFolder scratch_;
  std::string label_;
  std::string hostName_;
  size_t logStart_ = 0;
  uintmax_t servedSize_ = 0;
  fs::path game_;
};

TEST_P(StopDuringExtraction, RecordsNothingAndTheNextRunExtractsTheArchiveAgain) {
  const fs::path gameConfig = game_ / "gameconfig.ini";
  const fs::path archive = game_ / "update" / GetParam().archive;
  std::mt19937 random(StopSeed());
  // An entry in the first half of the bulk: the stop comes while at least
  // the other half is still to be written.
  const int stopEntry = std::uniform_int_distribution<int>(1, kBulkEntries / 2)(random);
  std::string stopFile = BulkName(stopEntry);
  for (char& c : stopFile) c = c == '/' ? '\\' : c;
  SCOPED_TRACE("stopped once " + stopFile + " appeared");

  const HostRun stopped = RunHost(game_, hostName_, fs::path(scratch_.Path("host-stopped.txt")), kDefaultTimeLimitMs,
                                  "--stop-when-exists " + stopFile);
  ASSERT_EQ(stopped.exitCode, 4u) << "the host did not stop on " << stopFile << ":\n" << stopped.output;
  // The stop came in the middle of the archive: its last entries are not there.
  ASSERT_FALSE(fs::exists(game_ / BulkName(kBulkEntries - 1))) << "the archive was extracted before the stop";
  // Neither success nor failure was recorded for it.
  EXPECT_EQ(stopped.output.find("decompression failure"), std::string::npos) << stopped.output;
  // (Each archive applied before it ended with "unpatchend" before the next
  // patch was fetched: at most that many show.)
  int ends = 0;
  for (size_t at = stopped.output.find("unpatchend"); at != std::string::npos;
       at = stopped.output.find("unpatchend", at + 1))
    ++ends;
  EXPECT_LE(ends, GetParam().appliedBefore) << stopped.output;
  EXPECT_EQ(IniValue(gameConfig, "CurVer"), GetParam().curVer);
  EXPECT_EQ(IniValue(gameConfig, "FIRST_PATCH_BQ"), GetParam().firstPatchSetting);
  ASSERT_TRUE(fs::exists(archive)) << "the archive was deleted";
  EXPECT_EQ(fs::file_size(archive), servedSize_);

  const HostRun second = RunHost(game_, hostName_, fs::path(scratch_.Path("host-second.txt")));
  ASSERT_EQ(second.exitCode, 0u) << second.output;
  ExpectGameStarted(game_);
  ExpectGameMatches(game_, "games/1.0.0.3");
  for (int i = 0; i < kBulkEntries; ++i) {
    ASSERT_EQ(reltest::ReadFile((game_ / BulkName(i)).string()), BulkBytes(i)) << BulkName(i);
  }
  EXPECT_EQ(IniValue(gameConfig, "CurVer"), "1.0.0.3");
  EXPECT_EQ(IniValue(gameConfig, "FIRST_PATCH_BQ"), "");
  EXPECT_FALSE(fs::exists(archive));
  // Over both runs every archive came over the wire once: the one the stop
  // interrupted was extracted again from the copy in "update\".
  const std::vector<Request> requests = CaseRequests(label_, logStart_);
  if (!GetParam().installed) {
    EXPECT_EQ(CountRequests(requests, kBasePatch), 1);
  }
  EXPECT_EQ(CountRequests(requests, kStepZip), 1);
  EXPECT_EQ(CountRequests(requests, kStep7z), 1);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, StopDuringExtraction,
                         // While the base patch waits, the server check has recorded its name and
                         // the version it brings; its name goes only once it is installed.
                         ::testing::Values(StopCase{"StopInBasePatch", false, kBasePatch, "1.0.0.1", kBasePatch, 0},
                                           StopCase{"StopInStep7z", true, kStep7z, "1.0.0.2", "", 1}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.label); });

}  // namespace
