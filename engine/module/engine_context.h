#pragma once
// The engine's one context: created by GameStart, destroyed by GameStop.
#include <atomic>
#include <ctime>
#include <memory>
#include <string>

#include <windows.h>

#include "flow/parameter_text.h"
#include "stats/engine_transfer_stats.h"
#include "release/patch_list.h"
#include "transfer/task_queue.h"

class IStatus;

struct EngineContext {
  ParameterMap parameters;  // accumulates over ParseParameters calls
  HWND hostWindow = nullptr;
  CPatchList patchList;  // shared by the states
  IStatus* currentStatus = nullptr;
  std::string progressText;        // what GetDescAndLoadstep returns
  std::string currentVersionText;  // CurVer of "./gameconfig.ini"
  float primaryFraction = 0.0f;    // set by ProgressMain reports
  float secondaryFraction = 0.0f;  // set by ProgressOverall reports
  std::string parameterString;     // "parenthwnd=<window>&<data>" or empty
  bool initialised = false;        // single instance held, update started
  bool updateFinished = false;     // "updateend" reached: the game may start
  CTaskQueue statisticsQueue;      // worker for the statistics requests
  int32_t startTime = 0;           // time() at GameStart
  int gameEnv = 0;                 // language selector from "voxa.cfg"
  std::atomic<int> statDomain{0};  // "apiid" as an integer, read by transfer threads
  // One record per transfer, posted in batches through statisticsQueue;
  // installed as the receiver of transfer outcomes while the engine runs.
  std::unique_ptr<EngineTransferStatistics> statistics;
};
