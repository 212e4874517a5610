/*
 * Tests the engine's event queue and how the host side turns queued status reports into the text
 * and fraction that GetDescAndLoadstep returns. Reports go through PostStatusReport into the queue
 * and are handled when EngineMsgHandle runs. Tests with the Progress fixture run between
 * EngineGameStart and EngineGameStop. The lifecycle tests cover the queue outside that window:
 * events posted with no engine, events posted before a start, and events a stopped engine left
 * behind.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "module/engine_api.h"
#include "flow/engine_context.h"
#include "report/engine_event_queue.h"
#include "module/engine_globals.h"
#include "tests/game_folder.h"
#include "tests/host_window_fixture.h"

namespace {

constexpr int kTestEventId = 4242;

TEST(EventQueue, ManyThreadsPostWhileTheHostDrains) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 2000;
  EngineEventQueue& queue = EngineEventQueue::Instance();
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([&queue, t] {
      // Each value encodes its poster and its sequence number as t * kPerThread + i. For example,
      // value 6003 decodes to poster 3 and post 3, so the drain loop can check each poster's
      // order.
      for (int i = 0; i < kPerThread; ++i) queue.Post({kTestEventId, nullptr, t * kPerThread + i});
    });
  }
  std::vector<int> next(kThreads, 0);  // per poster, the order must hold
  int received = 0;
  // The spin cap keeps a lost event from hanging the test. In that case the count check below
  // fails instead. Sleep(0) only yields while the queue is momentarily empty.
  for (int spins = 0; received < kThreads * kPerThread && spins < 1000000; ++spins) {
    EngineEvent event;
    if (!queue.TakeFront(&event)) {
      Sleep(0);
      continue;
    }
    ASSERT_EQ(event.id, kTestEventId);
    const int poster = event.value / kPerThread;
    // Events from different posters may interleave in any way, but each poster's own values must
    // arrive in increasing order.
    ASSERT_EQ(event.value % kPerThread, next[poster]) << "poster " << poster;
    ++next[poster];
    ++received;
  }
  // The joins come after draining, so posting and taking really overlap.
  for (std::thread& poster : posters) poster.join();
  EXPECT_EQ(received, kThreads * kPerThread);
  EXPECT_EQ(queue.Count(), 0);
}

TEST(EventQueue, ReportRecordIsZeroFilledAndCut) {
  PostStatusReport(reinterpret_cast<HWND>(0x1234), kProgressOverall, std::string(300, 'x').c_str(), 77);
  EngineEvent event;
  ASSERT_TRUE(EngineEventQueue::Instance().TakeFront(&event));
  ASSERT_EQ(event.id, kStatusReport);
  // The taker owns the record that PostStatusReport allocated and must delete it.
  auto* record = static_cast<StatusReportRecord*>(event.pointer);
  EXPECT_EQ(record->kind, 2);
  EXPECT_EQ(record->window, reinterpret_cast<HWND>(0x1234));
  EXPECT_EQ(record->code, kProgressOverall);
  // A 300-character text comes back as its first 127 characters.
  EXPECT_EQ(std::string(record->text), std::string(127, 'x'));
  EXPECT_EQ(record->value, 77);
  delete record;
}

class Progress : public ::testing::Test {
 protected:
  // Each test gets a running engine bound to a hidden host window, and it is stopped afterwards.
  void SetUp() override { EngineGameStart(host_.Get(), ""); }
  void TearDown() override { EngineGameStop(); }
  std::pair<std::string, float> Shown() {
    char text[512] = {};
    // Starting step at -1 shows whether the engine wrote the value at all.
    float step = -1;
    EngineGetDescAndLoadstep(text, &step);
    return {text, step};
  }
  enginetest::GameFolder folder_;
  enginetest::HiddenHostWindow host_;
};

TEST_F(Progress, FractionsAndTexts) {
  EXPECT_EQ(Shown(), std::make_pair(std::string(), 0.0f));
  PostStatusReport(nullptr, kProgressMain, "first", 4000);
  EngineMsgHandle();
  EXPECT_EQ(Shown(), std::make_pair(std::string("first"), 0.4f));
  PostStatusReport(nullptr, kProgressOverall, "", 2500);  // empty text keeps the text
  EngineMsgHandle();
  // The value becomes a fraction of 10000, so 2500 reads as 0.25.
  EXPECT_EQ(Shown(), std::make_pair(std::string("first"), 0.25f));
  PostStatusReport(nullptr, kProgressMain, "text only", -1);
  PostStatusReport(nullptr, kProgressMain, "", 9000);
  EngineMsgHandle();
  EXPECT_EQ(Shown(), std::make_pair(std::string("text only"), 0.25f));  // secondary wins
  PostStatusReport(nullptr, kProgressOverall, "", 0);
  PostStatusReport(nullptr, 999, "other code", 10);
  EngineMsgHandle();
  // Once the overall fraction drops to 0, the main report's 9000 shows as 0.9. The unknown code
  // 999 changes neither the text nor the fraction.
  EXPECT_EQ(Shown(), std::make_pair(std::string("text only"), 0.9f));
}

TEST_F(Progress, EventsFromManyThreadsAreAllHandled) {
  constexpr int kThreads = 6;
  constexpr int kPerThread = 300;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t) {
    posters.emplace_back([] {
      for (int i = 0; i < kPerThread; ++i) PostStatusReport(nullptr, kProgressMain, "", -1);
    });
  }
  for (std::thread& poster : posters) poster.join();
  PostStatusReport(nullptr, kProgressMain, "last", 10000);
  // A single EngineMsgHandle call handles all 1801 queued reports. Only the last one's text and
  // its 10000 (1.0) remain.
  EngineMsgHandle();
  EXPECT_EQ(EngineEventQueue::Instance().Count(), 0);
  EXPECT_EQ(Shown(), std::make_pair(std::string("last"), 1.0f));
}

TEST(EngineLifecycle, NothingIsWrittenWithoutAnEngineAndEventsAreDropped) {
  char text[8] = "keep";
  float step = 0.5f;
  // With no engine running, the outputs keep whatever the caller put in them.
  EngineGetDescAndLoadstep(text, &step);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(step, 0.5f);
  PostStatusReport(nullptr, kProgressMain, "dropped", 5000);
  // Whatever was posted is gone from the queue once EngineMsgHandle returns.
  EngineMsgHandle();
  EXPECT_EQ(EngineEventQueue::Instance().Count(), 0);
}

TEST(EngineLifecycle, EventsLeftInTheQueueReachTheNextEngine) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  // EngineMsgHandle has not run yet, so this report is still queued when the engine starts.
  PostStatusReport(nullptr, kProgressMain, "waiting", 1000);  // before any engine
  EngineGameStart(host.Get(), "");
  EngineMsgHandle();
  char text[512] = {};
  float step = 0;
  EngineGetDescAndLoadstep(text, &step);
  EXPECT_STREQ(text, "waiting");
  EngineGameStop();
  EngineGetDescAndLoadstep(text, &step);  // after GameStop: unchanged
  EXPECT_STREQ(text, "waiting");
}

// What a stopped engine's workers posted and its host never handled (the
// server check's result, an end marker) is gone with it: a second engine in
// the same process starts from its own events only.
TEST(EngineLifecycle, EventsOfAStoppedEngineNeverReachTheNextOne) {
  enginetest::GameFolder folder;
  enginetest::HiddenHostWindow host;
  EngineGameStart(host.Get(), "");
  EngineEventQueue::Instance().Post({kServerVersionReady, nullptr, 1});
  PostStatusReport(nullptr, kProgressMain, "unpatchend", -1);
  PostStatusReport(nullptr, kProgressOverall, "first engine", 5000);
  // Stopping empties the queue of everything the first engine left, including a non-report event.
  EngineGameStop();
  EXPECT_EQ(EngineEventQueue::Instance().Count(), 0);

  EngineGameStart(host.Get(), "");
  EngineMsgHandle();
  char text[512] = "untouched";
  float step = -1;
  EngineGetDescAndLoadstep(text, &step);
  EXPECT_STREQ(text, "");  // neither "unpatchend" nor the text of the server check's result
  EXPECT_EQ(step, 0.0f);
  EngineGameStop();
}

}  // namespace
