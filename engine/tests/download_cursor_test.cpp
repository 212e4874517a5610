// The download state against nginx, round by round: it starts at the patch
// list's cursor, ends each round with "fileend" as soon as an archive is
// there (one left complete by an earlier run included, fetched or not), moves
// the cursor past it and fetches nothing more; the checksum list ends the
// last round. The overall fraction is 0 at the rounds that more patches
// follow (the extraction's progress shows at once), 10000 at the last.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "report/engine_texts.h"
#include "report/status_report.h"
#include "status/download_status.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"

namespace {

using enginetest::FileExists;

constexpr char kFirst[] = "p-1.0.0.1-to-1.0.0.2-a.zip";
constexpr char kSecond[] = "p-1.0.0.2-to-1.0.0.3-b.zip";

TEST(DownloadCursor, EachRoundEndsAtTheNextArchiveAndMovesTheCursorPastIt) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  StateContext states{host.Get()};
  enginetest::TestRelease release;
  release.Put(kFirst, "first archive");
  release.Put(kSecond, "second archive");
  release.Put("md5filesdata.dat",
              enginetest::ChecksumListBytes({{enginetest::Md5Of("a.txt"), enginetest::Md5Of("a"), true}}));
  CreateDirectoryA("update", nullptr);
  enginetest::WriteFile(std::string("update\\") + kFirst, "first archive");  // complete from an earlier run

  CPatchList list;
  list.localVersion.Parse("1.0.0.1");
  list.patches = {MakePatch(kFirst, "", 0, "update\\"), MakePatch(kSecond, "", 0, "update\\"),
                  MakePatch("md5filesdata.dat", "", 0, "")};
  list.baseUrls = {release.BaseUrl()};

  struct Round {
    int cursor;           // after the round
    int overall;          // the overall fraction posted with its "fileend"
    const char* fetched;  // the file the round brought (nullptr: none fetched)
  };
  const Round rounds[] = {
      {1, 0, nullptr}, {2, 0, "update\\p-1.0.0.2-to-1.0.0.3-b.zip"}, {3, 10000, "md5filesdata.dat"}};
  for (const Round& round : rounds) {
    SCOPED_TRACE("round ending at " + std::to_string(round.cursor));
    {
      CDownLoadStatus state(&states, &list);
      ASSERT_EQ(state.Enter(), 1);
      const std::vector<enginetest::TakenReport> reports = enginetest::ReportsUntil(engine_texts::kMarkerFileEnd);
      ASSERT_GE(reports.size(), 2u);
      ASSERT_EQ(reports.back().text, engine_texts::kMarkerFileEnd);
      const enginetest::TakenReport& overall = reports[reports.size() - 2];
      EXPECT_EQ(overall.code, kProgressOverall);
      EXPECT_EQ(overall.value, round.overall);
    }
    EXPECT_EQ(list.readyPatches, round.cursor);
    if (round.fetched) {
      EXPECT_TRUE(FileExists(round.fetched)) << round.fetched;
    }
    // Nothing beyond the round's archive was asked for.
    for (int later = round.cursor; later < list.PatchCount(); ++later) {
      const std::string path = list.patches[later].localFolder + list.patches[later].src;
      EXPECT_FALSE(FileExists(path)) << path;
      EXPECT_FALSE(FileExists(path + ".tmp")) << path;
    }
  }
  EXPECT_TRUE(list.AllReady());
}

}  // namespace
