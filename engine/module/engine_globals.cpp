/*
 * Keeps the context pointer and host window in file-local statics behind plain getters and
 * setters. Nothing here allocates or frees the context.
 */
#include "module/engine_globals.h"

namespace {
EngineContext* g_context = nullptr;
HWND g_hostWindow = nullptr;
}  // namespace

namespace EngineGlobals {

EngineContext* Context() { return g_context; }
void SetContext(EngineContext* context) { g_context = context; }
HWND HostWindow() { return g_hostWindow; }
void SetHostWindow(HWND window) { g_hostWindow = window; }

}  // namespace EngineGlobals
