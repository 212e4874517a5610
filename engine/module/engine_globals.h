#pragma once
// Process-wide state of the engine besides the event queue.
#include <windows.h>

#include "handles/win_handles.h"

struct EngineContext;

namespace EngineGlobals {

// The one context, or null before GameStart and after GameStop.
EngineContext* Context();
void SetContext(EngineContext* context);

// The host window of the last non-null GameStart argument (cleared by GameStop).
HWND HostWindow();
void SetHostWindow(HWND window);

// The single-instance mutex (empty when not held).
ScopedHandle& InstanceMutex();

// Tick counts remembered between progress reports of the download steps.
DWORD& LastDownloadTick();
DWORD& LastResourceTick();

// gameEnv of the context (0 without one): chooses the language of the texts
// that worker threads post.
int GameEnv();

}  // namespace EngineGlobals
