#pragma once
// Process-wide state of the engine besides the event queue: the one context
// and the host window. Only the module knows them; it hands the context to
// the flow, which hands the states their part of it.
#include <windows.h>

struct EngineContext;

namespace EngineGlobals {

// The one context, or null before GameStart and after GameStop.
EngineContext* Context();
void SetContext(EngineContext* context);

// The host window of the last non-null GameStart argument (cleared by GameStop).
HWND HostWindow();
void SetHostWindow(HWND window);

}  // namespace EngineGlobals
