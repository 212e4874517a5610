// The five exports of "start.tsa": plain C names (see start.def), each only
// forwarding to the engine.
#include <windows.h>

#include "module/engine_api.h"

extern "C" {

void __cdecl GameStart(HWND window, const char* data) { EngineGameStart(window, data ? data : ""); }

void __cdecl MsgHandle(HWND) { EngineMsgHandle(); }

void __cdecl GetDescAndLoadstep(char* text, float* step) { EngineGetDescAndLoadstep(text, step); }

void __cdecl ReGameStart(const char* data) { EngineReGameStart(data); }

void __cdecl GameStop() { EngineGameStop(); }

}  // extern "C"
