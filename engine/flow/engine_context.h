#pragma once
// The engine's one context: created by GameStart, destroyed by GameStop. The
// module keeps it; the flow passes it on, the states get its StateContext
// part (the host window, the language, the progress ticks).
#include <atomic>
#include <ctime>
#include <memory>
#include <string>

#include <windows.h>

#include "flow/parameter_text.h"
#include "game/uninstall_entry.h"
#include "handles/win_handles.h"
#include "stats/engine_transfer_stats.h"
#include "release/patch_list.h"
#include "status/state_context.h"
#include "transfer/task_queue.h"

class IStatus;

// hostWindow and gameEnv (the language selector from "voxa.cfg") come with
// the StateContext.
struct EngineContext : StateContext {
  ParameterMap parameters;  // accumulates over ParseParameters calls
  CPatchList patchList;     // shared by the states
  IStatus* currentStatus = nullptr;
  std::string progressText;        // what GetDescAndLoadstep returns
  std::string currentVersionText;  // CurVer of "./gameconfig.ini"
  float primaryFraction = 0.0f;    // set by ProgressMain reports
  float secondaryFraction = 0.0f;  // set by ProgressOverall reports
  std::string parameterString;     // "parenthwnd=<window>&<data>" or empty
  bool initialised = false;        // single instance held, update started
  bool updateFinished = false;     // "updateend" reached: the game may start
  // CHECK_GAME_FILES was set at GameStart: this run checks every game file.
  bool checkGameFiles = false;
  // After that check the game start waits a moment, so that its final text
  // can be read: held since this tick (update_flow.h, StartHeldGame).
  bool gameStartHeld = false;
  DWORD gameStartHeldSince = 0;
  // The entry of the list of installed programs brought to the game after
  // the update, on its own thread; GameStop ends it.
  std::unique_ptr<UninstallEntryRefresh> uninstallEntry;
  ScopedHandle instanceMutex;      // the single-instance mutex while held (game/single_instance.h)
  CTaskQueue statisticsQueue;      // worker for the statistics requests
  int32_t startTime = 0;           // time() at GameStart
  std::atomic<int> statDomain{0};  // "apiid" as an integer, read by transfer threads
  // One record per transfer, posted in batches through statisticsQueue;
  // installed as the receiver of transfer outcomes while the engine runs.
  std::unique_ptr<EngineTransferStatistics> statistics;
};
