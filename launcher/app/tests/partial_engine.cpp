// A stand-in engine for the binding's tests: GameStart, MsgHandle,
// GetDescAndLoadstep and ReGameStart, no GameStop. Its progress text fills
// the whole 512-byte buffer without an end, and every call is counted in
// environment variables the test reads back. Built twice: with every one of
// these exports (partial_engine.def) and without ReGameStart
// (no_regamestart_engine.def).
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Count(const char* name) {
  char value[32] = {};
  GetEnvironmentVariableA(name, value, sizeof(value));
  SetEnvironmentVariableA(name, std::to_string(std::atoi(value) + 1).c_str());
}

}  // namespace

extern "C" {

void __cdecl GameStart(HWND, const char*) { Count("PARTIAL_ENGINE_STARTS"); }

void __cdecl MsgHandle(HWND) { Count("PARTIAL_ENGINE_TICKS"); }

void __cdecl ReGameStart(const char*) { Count("PARTIAL_ENGINE_OPEN_STRINGS"); }

void __cdecl GetDescAndLoadstep(char* text, float* step) {
  std::memset(text, 'x', 512);
  *step = 0.5f;
}

}  // extern "C"
