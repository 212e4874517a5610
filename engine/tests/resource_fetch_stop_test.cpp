// The repair of many resource files stopped half way: the two download tasks
// (each taking the next file on its own thread) end promptly, no further file
// is asked for, the files fetched so far are whole and the phase does not
// report its end. nginx sends at a limited rate, so the phase takes a while.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "release/patch_list.h"
#include "status/stale_update_files.h"
#include "status/update_game_res_status.h"
#include "tests/support/test_paths.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using enginetest::ReadFile;

constexpr int kFiles = 40;
constexpr size_t kFileBytes = 200 * 1024;  // 50 ms each at the server's 4 MiB/s

// Lines of the slow nginx's access log that ask for a file of this release.
int RequestsFor(const std::string& tag) {
  std::ifstream log(SLOW_NGINX_LOG);
  int count = 0;
  for (std::string line; std::getline(log, line);) {
    if (line.find("/flow-" + tag + "/maindata/") != std::string::npos) ++count;
  }
  return count;
}

// The names in the folder that end with `suffix`.
std::vector<std::string> NamesIn(const std::string& folder, const std::string& suffix) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      names.push_back(name);
  }
  return names;
}

int WholeFiles(const std::vector<std::string>& paths, const std::vector<std::string>& contents) {
  int whole = 0;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (enginetest::FileExists(paths[i]) && ReadFile(paths[i]) == contents[i]) ++whole;
  }
  return whole;
}

TEST(ResourceFetchStop, StopHalfWayEndsBothDownloadsAndAsksForNothingMore) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  enginetest::TestRelease release;
  std::vector<enginetest::ChecksumEntry> entries;
  std::vector<std::string> paths;
  std::vector<std::string> contents;
  for (int i = 0; i < kFiles; ++i) {
    contents.push_back(transfer_test::Pattern(static_cast<size_t>(i), static_cast<size_t>(i) + kFileBytes));
    entries.push_back(release.PutResource("data/file" + std::to_string(i), contents.back()));
    paths.push_back("maindata/" + entries.back().key);
  }
  const std::string slowBase = tessaria::test::ServerUrl("slow_nginx") + "/flow-" + release.Tag() + "/";
  enginetest::ConfigureGame(slowBase, slowBase, "1.0.0.1");
  enginetest::WriteFile("md5filesdata.dat", enginetest::ChecksumListBytes(entries));
  CPatchList list;

  StateContext states;
  states.hostWindow = host.Get();
  auto state = std::make_unique<CUpdateGameResStatus>(&states, CVersion(), &list, ScanMode::kUpdate);
  ASSERT_EQ(state->Enter(), 1);
  ASSERT_TRUE(enginetest::PumpUntil([] {}, [&] { return WholeFiles(paths, contents) >= 6; }, 60000));
  const DWORD start = GetTickCount();
  state.reset();
  const DWORD stoppedIn = GetTickCount() - start;
  EXPECT_LT(stoppedIn, 3000u);

  const int whole = WholeFiles(paths, contents);
  EXPECT_LT(whole, kFiles) << "the phase ended before the stop; make the files larger";
  EXPECT_GE(whole, 6);
  // At most the two running downloads were cut, and nothing is asked for
  // after the stop (a bounded look: nginx logs a request as it ends).
  EXPECT_FALSE(enginetest::PumpUntil([] {}, [&] { return RequestsFor(release.Tag()) > whole + 2; }, 1500));
  EXPECT_LE(RequestsFor(release.Tag()), whole + 2);
  // Every file on disk is whole or absent (a cut one stays a temporary file),
  // and the phase did not complete: no record of the fetched list is made.
  for (size_t i = 0; i < paths.size(); ++i) {
    if (enginetest::FileExists(paths[i])) {
      EXPECT_TRUE(ReadFile(paths[i]) == contents[i]) << paths[i];
    }
  }
  EXPECT_FALSE(enginetest::FileExists("md5filesdatacmp.dat"));
  // The cut files were written in "update\", not beside the whole ones in
  // "maindata\" (no name but the files'), and the next run's start removes
  // them with the other leftovers there.
  EXPECT_EQ(NamesIn("maindata", ".tmp"), std::vector<std::string>());
  const std::vector<std::string> partial = NamesIn("update", ".tmp");
  EXPECT_LE(partial.size(), 2u);
  for (const std::string& name : partial) EXPECT_EQ(0u, name.rfind("fetch-", 0)) << name;
  RemoveStaleUpdateFiles(list);
  EXPECT_EQ(NamesIn("update", ".tmp"), std::vector<std::string>());
}

}  // namespace
