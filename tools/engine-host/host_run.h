#pragma once
#include "engine_module.h"
#include "host_options.h"

enum HostExitCode { kHostGameStarted = 0, kHostLoadFailed = 1, kHostTimeLimit = 2, kHostQuitRequested = 3 };

// Plays the launcher's part: a hidden top-level window, GameStart, a 1 ms
// timer calling MsgHandle and GetDescAndLoadstep, until the engine hides the
// window, asks to quit, or the time limit passes. GameStop is always called.
int RunHost(EngineModule& engine, const HostOptions& options);
