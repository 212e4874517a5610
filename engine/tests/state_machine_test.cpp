/*
 * Drives the engine's state machine by hand from a hidden host window. Each test starts the engine
 * through the fixture, then posts a status report or a server-version event and handles messages
 * once, so the state reacts before the next check. Tests find the current state by a dynamic_cast
 * of context->currentStatus and also check the recorded host invalidations, the progress text and
 * Launch.log. SetUp installs the invalidation observer before the start, so the start's own
 * invalidation is recorded. TearDown stops the engine before it removes the observer.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "module/engine_api.h"
#include "flow/engine_context.h"
#include "report/engine_event_queue.h"
#include "module/engine_globals.h"
#include "report/engine_texts.h"
#include "tests/game_folder.h"
#include "flow/host_window.h"
#include "tests/host_window_fixture.h"
#include "status/download_status.h"
#include "status/get_server_ver_status.h"
#include "status/idle_states.h"
#include "status/unzip_status.h"
#include "status/update_game_res_status.h"
#include "flow/update_flow.h"

namespace {

using enginetest::ReadFile;
using enginetest::WriteFile;

// Filled by RecordInvalidation. It is cleared in SetUp and again inside some tests, so an
// expectation sees only the invalidations since the last clear.
std::vector<bool> g_invalidations;  // erase flag of each invalidation
void RecordInvalidation(HWND, bool erase) { g_invalidations.push_back(erase); }

class StateMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    g_invalidations.clear();
    SetHostInvalidateObserver(RecordInvalidation);
    WriteFile("configbase.ini", "[OPTION]\r\nCurVer=1.0.0.5\r\n");
    EngineGameStart(host_.Get(), "");
    context_ = EngineGlobals::Context();
  }
  void TearDown() override {
    // Tests that called LogAfterStop have already stopped the engine, so this stop then runs a
    // second time.
    EngineGameStop();
    SetHostInvalidateObserver(nullptr);
  }
  template <typename State>
  State* Current() {
    // Null when no state is current or the current state is not a State. dynamic_cast gives null
    // in both cases.
    return dynamic_cast<State*>(context_->currentStatus);
  }
  void Report(const char* text, int value = -1) {
    // The message is handled right after it is posted, so any transition the report causes has
    // happened when Report returns.
    PostStatusReport(host_.Get(), kProgressMain, text, value);
    EngineMsgHandle();
  }
  void ServerVersionReady(int flag) {
    // The event carries flag as its value. Tests set context_->patchList before calling this,
    // because the server version and patches the next state uses are read from there.
    EngineEventQueue::Instance().Post({kServerVersionReady, nullptr, flag});
    EngineMsgHandle();
  }
  std::string LogAfterStop() {
    // The engine is stopped first, so Launch.log is read only once the engine has stopped.
    EngineGameStop();
    return ReadFile("Launch.log");
  }

  enginetest::GameFolder folder_;
  enginetest::HiddenHostWindow host_;
  EngineContext* context_ = nullptr;
};

TEST_F(StateMachine, StartCreatesGameConfigAndChecksTheServer) {
  ASSERT_TRUE(context_->initialised);
  EXPECT_TRUE(enginetest::FileExists("gameconfig.ini"));
  EXPECT_EQ(context_->currentVersionText, "1.0.0.5");
  EXPECT_NE(Current<CGetServerVerStatus>(), nullptr);
  // A single invalidation with erase set, made by the start itself.
  EXPECT_EQ(g_invalidations, std::vector<bool>{true});
}

TEST_F(StateMachine, NoPatchGoesStraightToTheResourceCheck) {
  // Server version equal to CurVer and no patches: the ready event skips the download and enters
  // the resource state in check mode.
  context_->patchList.serverVersion.Parse("1.0.0.5");
  ServerVersionReady(1);
  EXPECT_EQ(context_->progressText, engine_texts::kConnecting);
  auto* resources = Current<CUpdateGameResStatus>();
  ASSERT_NE(resources, nullptr);
  EXPECT_FALSE(resources->UpdateMode());
  EXPECT_EQ(resources->TargetVersion().Format(), "1.0.0.5");
  g_invalidations.clear();
  Report("updateend", 10000);
  EXPECT_NE(Current<CSelectWaitingStatus>(), nullptr);
  EXPECT_TRUE(context_->updateFinished);
  EXPECT_EQ(context_->progressText, "updateend");
  // Once for the full fraction, once for the transition; neither erases.
  EXPECT_EQ(g_invalidations, (std::vector<bool>{false, false}));
  EXPECT_EQ(LogAfterStop(), std::string(engine_texts::kLogCheckGameContent) + "\nupdateend\n");
}

TEST_F(StateMachine, EverySequenceStepWithCaseInsensitiveMarkers) {
  context_->patchList.serverVersion.Parse("1.0.0.6");
  context_->patchList.patches.resize(2);
  ServerVersionReady(1);
  ASSERT_NE(Current<CDownLoadStatus>(), nullptr);
  Report("file end");  // not the whole marker
  ASSERT_NE(Current<CDownLoadStatus>(), nullptr);
  // The first patch is there (the download state moved the cursor past it):
  // it is extracted, then the download goes on with the second.
  context_->patchList.readyPatches = 1;
  Report("FileEnd");
  ASSERT_NE(Current<CUnZipStatus>(), nullptr);
  // The extraction finds no archive and reports "unpatchend" itself.
  for (int i = 0; i < 400 && !Current<CDownLoadStatus>(); ++i) {
    // Waits at most 400 × 5 ms, about 2 s, for the extraction's report. Each pass handles
    // messages, because the transition only happens inside EngineMsgHandle.
    Sleep(5);
    EngineMsgHandle();
  }
  ASSERT_NE(Current<CDownLoadStatus>(), nullptr);
  // Both patches are now ready, so after this extraction the sequence goes to the resource check
  // instead of another download.
  context_->patchList.readyPatches = 2;
  Report("fileEND");
  ASSERT_NE(Current<CUnZipStatus>(), nullptr);
  for (int i = 0; i < 400 && !Current<CUpdateGameResStatus>(); ++i) {
    Sleep(5);
    EngineMsgHandle();
  }
  auto* resources = Current<CUpdateGameResStatus>();
  ASSERT_NE(resources, nullptr);
  EXPECT_TRUE(resources->UpdateMode());  // 1.0.0.5 is below 1.0.0.6
  EXPECT_EQ(context_->currentVersionText, "1.0.0.5");
  Report("UpdateEnd");
  EXPECT_NE(Current<CSelectWaitingStatus>(), nullptr);
  EXPECT_EQ(LogAfterStop(), std::string(engine_texts::kLogUpdateGameContent) + "\nupdateend\n");
}

TEST_F(StateMachine, UnpatchEndAtTheServerVersionChecksFiles) {
  context_->patchList.serverVersion.Parse("1.0.0.6");
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.6\r\n");
  Report("UnPatchEnd");
  auto* resources = Current<CUpdateGameResStatus>();
  ASSERT_NE(resources, nullptr);
  EXPECT_FALSE(resources->UpdateMode());
  EXPECT_EQ(LogAfterStop(), std::string(engine_texts::kLogCheckGameFiles) + "\n");
}

TEST_F(StateMachine, RequestedCheckCoversEveryFileAndShowsItsResultBeforeTheGameStarts) {
  // The engine is restarted so the new start reads the CHECK_GAME_FILES request from the config.
  EngineGameStop();
  WriteFile("gameconfig.ini", "[OPTION]\r\nCurVer=1.0.0.5\r\nCHECK_GAME_FILES=1\r\n");
  EngineGameStart(host_.Get(), "");
  context_ = EngineGlobals::Context();
  EXPECT_TRUE(context_->patchList.fetchChecksumList);  // the newest list even at the server's version
  context_->patchList.serverVersion.Parse("1.0.0.5");
  ServerVersionReady(1);
  auto* resources = Current<CUpdateGameResStatus>();
  ASSERT_NE(resources, nullptr);
  EXPECT_EQ(resources->Mode(), ScanMode::kFull);

  Report("updateend", 10000);
  EXPECT_NE(Current<CSelectWaitingStatus>(), nullptr);
  char finalText[128];
  // The expected final text is kCheckDoneZh formatted with 0.
  std::snprintf(finalText, sizeof finalText, engine_texts::kCheckDoneZh, 0);
  EXPECT_EQ(context_->progressText, finalText);
  // The request is done with; the game start waits while the result shows.
  EXPECT_EQ(ReadFile("gameconfig.ini").find("CHECK_GAME_FILES"), std::string::npos) << ReadFile("gameconfig.ini");
  EXPECT_TRUE(context_->gameStartHeld);
  const DWORD heldAt = GetTickCount();
  // Polls at most 100 × 50 ms, about 5 s. The hold must have lasted kCheckDoneTextMs, less 100 ms
  // of slack for the tick count.
  for (int i = 0; i < 100 && context_->gameStartHeld; ++i) {
    Sleep(50);
    EngineMsgHandle();
  }
  EXPECT_FALSE(context_->gameStartHeld);
  EXPECT_GE(GetTickCount() - heldAt, kCheckDoneTextMs - 100);
  // Without parameters nothing starts: the result stays until a ReGameStart.
  EXPECT_EQ(context_->progressText, finalText);
  EXPECT_EQ(LogAfterStop(), std::string(engine_texts::kLogCheckGameContent) + "\n" + engine_texts::kLogCheckAllFiles +
                                "\n" + finalText + "\nupdateend\n");
}

TEST_F(StateMachine, FlagZeroWaitsAndOtherFlagsDoNothing) {
  // Flag 7 leaves the server check in place; only 0 moves to the waiting state.
  ServerVersionReady(7);
  EXPECT_NE(Current<CGetServerVerStatus>(), nullptr);
  ServerVersionReady(0);
  EXPECT_NE(Current<CWaitingStatus>(), nullptr);
}

TEST_F(StateMachine, ReadOnlyGameConfigIsMadeWritable) {
  EngineGameStop();
  // Read-only is set while the engine is stopped, so the next start has to clear it.
  SetFileAttributesA("gameconfig.ini", FILE_ATTRIBUTE_READONLY);
  EngineGameStart(host_.Get(), "");
  EXPECT_EQ(GetFileAttributesA("gameconfig.ini") & FILE_ATTRIBUTE_READONLY, 0u);
}

TEST_F(StateMachine, StaleUpdaterProgramIsRemovedAtStart) {
  EngineGameStop();
  WriteFile("GameUpdateHelper.exe", "old");
  EngineGameStart(host_.Get(), "");
  EXPECT_FALSE(enginetest::FileExists("GameUpdateHelper.exe"));
  EXPECT_NE(EngineGlobals::Context()->currentStatus, nullptr);
}

TEST_F(StateMachine, FilesMovedAsideByAnEarlierUpdateAreDeletedAtStart) {
  EngineGameStop();
  WriteFile("4711123.dll", "moved aside");
  WriteFile("keep.dll", "a game library");
  // Only names of moved files are taken from the record: the other lines are
  // ignored, whatever they name.
  WriteFile("movedaside.txt", "4711123.dll\r\nkeep.dll\r\n..\\0.dll\r\n99.dll\r\n");
  EngineGameStart(host_.Get(), "");
  EXPECT_FALSE(enginetest::FileExists("4711123.dll"));
  EXPECT_TRUE(enginetest::FileExists("keep.dll"));
  // The record itself is deleted once its entries have been handled.
  EXPECT_FALSE(enginetest::FileExists("movedaside.txt"));
}

}  // namespace
