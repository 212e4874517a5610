#pragma once
#include "module/engine_module.h"
#include "tools/engine-host/host_options.h"

enum HostExitCode {
  kHostGameStarted = 0,
  kHostLoadFailed = 1,
  kHostTimeLimit = 2,
  kHostQuitRequested = 3,
  kHostStoppedOnFile = 4,
  kHostStalled = 5,
};

// Plays the launcher's part: a hidden top-level window, GameStart, a 1 ms
// timer calling MsgHandle and GetDescAndLoadstep, until the engine hides the
// window, asks to quit, the time limit passes, or the stop file of
// --stop-when-exists appears (checked at every tick: the player closing the
// launcher at a chosen moment). GameStop is always called.
int RunHost(EngineModule& engine, const HostOptions& options);
