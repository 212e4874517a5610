#include "module/engine_api.h"

#include <cstring>
#include <ctime>
#include <string>

#include "flow/engine_context.h"
#include "report/engine_event_queue.h"
#include "module/engine_globals.h"
#include "flow/engine_parameters.h"
#include "flow/engine_statistics.h"
#include "flow/event_dispatch.h"
#include "config/launch_log.h"
#include "resscript/res_debug_output.h"
#include "game/single_instance.h"
#include "status/i_status.h"
#include "flow/update_flow.h"

namespace {

constexpr UINT_PTR kEngineTimerId = 1;
constexpr UINT kEngineTimerPeriodMs = 10;

void WriteToDebugger(const char* text) { OutputDebugStringA(text); }

std::string ParameterText(HWND window, const char* data) {
  return "parenthwnd=" + std::to_string(reinterpret_cast<LONG_PTR>(window)) + "&" + data;
}

}  // namespace

void EngineGameStart(HWND window, const char* data) {
  // A second start without GameStop stops the running engine properly first
  // (its states, workers, mutex and log), rather than leaking it.
  if (EngineGlobals::Context()) EngineGameStop();
  if (window) EngineGlobals::SetHostWindow(window);
  SetResDebugSink(&WriteToDebugger);
  const std::string parameters = (data && *data) ? ParameterText(window, data) : std::string();

  auto* context = new EngineContext();
  EngineGlobals::SetContext(context);
  if (EngineGlobals::HostWindow()) SetTimer(EngineGlobals::HostWindow(), kEngineTimerId, kEngineTimerPeriodMs, nullptr);
  context->startTime = static_cast<int32_t>(std::time(nullptr));
  context->parameterString = parameters;
  context->hostWindow = EngineGlobals::HostWindow();
  OpenLaunchLog();
  ParseParameters(context);
  UpdateStatisticsDomain(context);
  context->instanceMutex = AcquireSingleInstance();
  if (!context->instanceMutex) {
    context->initialised = false;  // idle: no state, no worker
    return;
  }
  InstallStatistics(context);
  InitializeUpdate(context);
  context->statisticsQueue.StartWorker();
}

void EngineMsgHandle() {
  DispatchEngineEvents(&EngineGlobals::Context);
  if (EngineContext* context = EngineGlobals::Context()) {
    StartHeldGame(context);
    FlushStatistics(context);
  }
}

void EngineGetDescAndLoadstep(char* text, float* step) {
  EngineContext* context = EngineGlobals::Context();
  if (!context) return;
  if (step) *step = context->secondaryFraction != 0.0f ? context->secondaryFraction : context->primaryFraction;
  if (text) std::memcpy(text, context->progressText.c_str(), context->progressText.size() + 1);
}

void EngineReGameStart(const char* data) {
  const std::string parameters = data ? ParameterText(EngineGlobals::HostWindow(), data) : std::string();
  EngineContext* context = EngineGlobals::Context();
  if (!context) return;
  context->parameterString = parameters;
  ParseParameters(context);
  UpdateStatisticsDomain(context);
  if (context->updateFinished) StartGameOf(context);
}

// How long GameStop waits for the statistics queue to post what is queued.
constexpr DWORD kStatisticsDrainMs = 2000;

void EngineGameStop() {
  EngineContext* context = EngineGlobals::Context();
  if (!context) return;
  if (IStatus* status = context->currentStatus) {
    status->Leave();
    context->currentStatus = nullptr;
    ReleaseStatus(status);  // stops its workers
  }
  // Every worker that posts events has ended now, so what waits in the queue
  // is this engine's: its ServerVersionReady, its reports and end markers
  // ("unpatchend" of an extraction that ended as the state went). Drop it
  // here, or the next GameStart of this process would handle it and move its
  // own state machine on the strength of this run's results.
  EngineEventQueue::Instance().DiscardAll();
  context->uninstallEntry.reset();  // its walk ends at the next entry; it may log
  UninstallStatistics(context);     // no download task runs any more
  context->instanceMutex.reset();
  CloseLaunchLog();
  // The last records get a bounded chance to reach the statistics service;
  // then the worker is stopped (3000 ms, then terminated).
  context->statisticsQueue.Drain(kStatisticsDrainMs);
  context->statisticsQueue.Stop();
  delete context;
  EngineGlobals::SetContext(nullptr);
  EngineGlobals::SetHostWindow(nullptr);
}
