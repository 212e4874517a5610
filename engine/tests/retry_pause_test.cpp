// Downloads that keep failing (the fault server answers 503) are retried
// without limit but not in a tight loop: the first retry at once on the other
// mirror, then pauses that grow up to a cap, for the server check, the
// patches and the resource files. The arrival times of the attempts come from
// the fault server's own clock. A stop during a pause ends it at once.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "module/engine_api.h"
#include "config/engine_config.h"
#include "report/engine_event_queue.h"
#include "tests/flow_test_support.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"
#include "release/patch_list.h"
#include "status/download_status.h"
#include "status/update_game_res_status.h"
#include "transfer/tests/transfer_test_support.h"

namespace {

using enginetest::WriteFile;

// A quick schedule: steps of 800, 1600, 3200, 3200, ... ms. The first step is
// long enough that a retry "at once" stays below it on a loaded machine (one
// took 407 ms there). Base and cap lie far apart, so that a schedule that
// never grows (base and cap read the wrong way round, or the base kept)
// misses the steps by more than the slack.
constexpr int kBaseMs = 800;
constexpr int kCapMs = 3200;
// Time a loaded machine may add to a pause (thread start, connection).
constexpr double kSlackMs = 600;
constexpr size_t kAttemptsToSee = 7;

struct Attempt {
  char mirror;  // 'a' (primary) or 'b' (fallback)
  double ms;    // arrival on the server's clock
};

// "http://127.0.0.1:<port>/tag/<tag>/status/503/<mirror>/": every request fails.
std::string FailingMirror(const std::string& tag, char mirror) {
  return transfer_test::FaultServer() + "/tag/" + tag + "/status/503/" + mirror + "/";
}

std::vector<Attempt> Attempts(const std::string& tag) {
  std::istringstream lines(transfer_test::FetchText(transfer_test::FaultServer() + "/_requests?tag=" + tag));
  std::vector<Attempt> attempts;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) fields.push_back(field);
    if (fields.size() < 5) continue;
    const size_t at = fields[1].find("/503/");
    if (at == std::string::npos) continue;
    attempts.push_back({fields[1][at + 5], std::stod(fields[4])});
  }
  return attempts;
}

bool WaitForAttempts(const std::string& tag, size_t count, int timeoutMs) {
  return enginetest::PumpUntil([] {}, [&] { return Attempts(tag).size() >= count; }, timeoutMs);
}

void UseSchedule(int baseMs, int capMs) {
  WritePrivateProfileStringA("OPTION", "RETRY_PAUSE_MS", std::to_string(baseMs).c_str(), engine_config::kGameConfig);
  WritePrivateProfileStringA("OPTION", "RETRY_PAUSE_MAX_MS", std::to_string(capMs).c_str(), engine_config::kGameConfig);
}

std::string Mirrors(const std::vector<Attempt>& attempts, size_t count) {
  std::string mirrors;
  for (size_t i = 0; i < count && i < attempts.size(); ++i) mirrors += attempts[i].mirror;
  return mirrors;
}

// A game folder whose two mirrors answer 503 to everything, with the quick
// schedule.
class RetryPauses : public ::testing::Test {
 protected:
  RetryPauses() {
    enginetest::ConfigureGame(FailingMirror(tag_, 'a'), FailingMirror(tag_, 'b'), "1.0.0.1");
    UseSchedule(kBaseMs, kCapMs);
  }

  // The first retry at once, then the steps, each at most a quarter longer
  // (plus what the machine adds), never above cap + jitter; the mirrors of
  // the attempts in order.
  void ExpectSchedule(const std::string& mirrors) {
    const std::vector<Attempt> attempts = Attempts(tag_);
    ASSERT_GE(attempts.size(), kAttemptsToSee);
    EXPECT_LT(attempts[1].ms - attempts[0].ms, kBaseMs) << "the first retry waits";
    double step = kBaseMs;
    for (size_t i = 2; i < kAttemptsToSee; ++i) {
      const double gap = attempts[i].ms - attempts[i - 1].ms;
      EXPECT_GE(gap, step - 5) << "pause before attempt " << i;
      EXPECT_LE(gap, step * 1.25 + kSlackMs) << "pause before attempt " << i;
      EXPECT_LE(gap, kCapMs * 1.25 + kSlackMs) << "pause before attempt " << i;
      step = std::min<double>(step * 2, kCapMs);
    }
    EXPECT_EQ(Mirrors(attempts, kAttemptsToSee), mirrors);
  }

  enginetest::GameFolder folder_;
  enginetest::HiddenHostWindow host_;
  StateContext states_{host_.Get()};
  const std::string tag_ = transfer_test::NewTag();
};

TEST_F(RetryPauses, ServerCheckRetriesTheFallbackAfterGrowingPausesWithoutChangingTheText) {
  EngineGameStart(host_.Get(), "");
  std::vector<std::string> texts;
  const bool seen = enginetest::PumpUntil(
      [&] {
        EngineMsgHandle();
        char text[512] = {};
        float step = 0;
        EngineGetDescAndLoadstep(text, &step);
        if (texts.empty() || texts.back() != text) texts.push_back(text);
      },
      [&] { return Attempts(tag_).size() >= kAttemptsToSee; }, 30000);
  EngineGameStop();
  ASSERT_TRUE(seen);
  ExpectSchedule("abbbbbb");  // the fallback became the primary
  EXPECT_EQ(texts.size(), 1u) << "the progress text changed while the engine was retrying";
}

TEST_F(RetryPauses, PatchRetriesAlternateTheMirrorsAfterGrowingPausesAndPostNothing) {
  CPatchList list;
  list.baseUrls = {FailingMirror(tag_, 'a'), FailingMirror(tag_, 'b')};
  list.patches = {MakePatch("p-1.0.0.1-to-1.0.0.2-a.zip", "", 1234, "update\\")};

  auto state = std::make_unique<CDownLoadStatus>(&states_, &list);
  ASSERT_NE(state->Enter(), 0);
  const bool seen = WaitForAttempts(tag_, kAttemptsToSee, 30000);
  const int posted = EngineEventQueue::Instance().Count();
  state.reset();
  ASSERT_TRUE(seen);
  ExpectSchedule("abababa");
  EXPECT_EQ(posted, 0) << "failed attempts and pauses must not change the progress";
}

TEST_F(RetryPauses, ResourceFileRetriesTheFallbackAfterGrowingPauses) {
  WriteFile("md5filesdata.dat",
            enginetest::ChecksumListBytes({{enginetest::Md5Of("res/a"), enginetest::Md5Of("a"), true}}));
  CPatchList list;

  auto state = std::make_unique<CUpdateGameResStatus>(&states_, CVersion(), &list, ScanMode::kUpdate);
  ASSERT_EQ(state->Enter(), 1);
  ASSERT_TRUE(WaitForAttempts(tag_, 2, 30000));
  const int postedByTheScan = EngineEventQueue::Instance().Count();
  const bool seen = WaitForAttempts(tag_, kAttemptsToSee, 30000);
  const int posted = EngineEventQueue::Instance().Count();
  state.reset();
  ASSERT_TRUE(seen);
  ExpectSchedule("abbbbbb");  // the other files would keep the primary
  EXPECT_EQ(posted, postedByTheScan) << "failed attempts and pauses must not change the progress";
}

TEST_F(RetryPauses, StopDuringAPauseReturnsAtOnce) {
  UseSchedule(20000, 30000);  // the second retry waits 20 s and more

  EngineGameStart(host_.Get(), "");
  ASSERT_TRUE(enginetest::PumpUntil([] { EngineMsgHandle(); }, [&] { return Attempts(tag_).size() >= 2; }, 30000));
  // In the pause now: no third attempt comes (bounded look).
  EXPECT_FALSE(enginetest::PumpUntil([] { EngineMsgHandle(); }, [&] { return Attempts(tag_).size() >= 3; }, 1000));
  const DWORD start = GetTickCount();
  EngineGameStop();
  const DWORD stoppedIn = GetTickCount() - start;
  EXPECT_LT(stoppedIn, 3000u);
  EXPECT_EQ(Attempts(tag_).size(), 2u);
}

}  // namespace
