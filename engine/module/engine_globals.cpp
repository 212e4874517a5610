#include "module/engine_globals.h"

#include "module/engine_context.h"

namespace {
EngineContext* g_context = nullptr;
HWND g_hostWindow = nullptr;
DWORD g_lastDownloadTick = 0;
DWORD g_lastResourceTick = 0;
}  // namespace

namespace EngineGlobals {

EngineContext* Context() { return g_context; }
void SetContext(EngineContext* context) { g_context = context; }
HWND HostWindow() { return g_hostWindow; }
void SetHostWindow(HWND window) { g_hostWindow = window; }

ScopedHandle& InstanceMutex() {
  static ScopedHandle* mutex = new ScopedHandle();  // lives as long as the process
  return *mutex;
}

DWORD& LastDownloadTick() { return g_lastDownloadTick; }
DWORD& LastResourceTick() { return g_lastResourceTick; }

int GameEnv() { return g_context ? g_context->gameEnv : 0; }

}  // namespace EngineGlobals
