#pragma once
// The engine's side of the five exports (all on the host's window thread).
#include <windows.h>

void EngineGameStart(HWND window, const char* data);
void EngineMsgHandle();
void EngineGetDescAndLoadstep(char* text, float* step);
void EngineReGameStart(const char* data);
void EngineGameStop();
