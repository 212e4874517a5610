// A stand-in engine for the launcher's progress view: it reports one fixed
// fraction (environment variable PEBBLET_FIXED_FRACTION, default 0.25) and a
// fixed progress text in the code page 936, and never starts a game. Every
// parameter ReGameStart receives is appended as a line to "regamestart.txt"
// in the current folder (the game folder), and every call of GameStart,
// GameStop and ReGameStart as a line to "engine_calls.txt" (GameStart with
// the value of [OPTION] CHECK_GAME_FILES of "./gameconfig.ini" it finds, "-"
// when there is none). With PEBBLET_FIXED_HIDE_AFTER_MS it
// hides the launcher's window that long after its first MsgHandle, as the
// real engine does once it has started the game (here a game that never
// opens its window).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// "正在更新泰萨利亚" in GBK.
const char kText[] = "\xD5\xFD\xD4\xDA\xB8\xFC\xD0\xC2\xCC\xA9\xC8\xF8\xC0\xFB\xD1\xC7";

// Milliseconds after the first MsgHandle at which the launcher is hidden;
// negative: never.
long HideAfterMs() {
  char value[32] = {};
  if (GetEnvironmentVariableA("PEBBLET_FIXED_HIDE_AFTER_MS", value, sizeof(value)) == 0) return -1;
  return std::atol(value);
}

DWORD gFirstHandle = 0;
bool gHidden = false;

float Fraction() {
  char value[32] = {};
  if (GetEnvironmentVariableA("PEBBLET_FIXED_FRACTION", value, sizeof(value)) == 0) return 0.25f;
  return static_cast<float>(std::atof(value));
}

void RecordCall(const char* line) {
  if (FILE* record = std::fopen("engine_calls.txt", "ab")) {
    std::fputs(line, record);
    std::fputc('\n', record);
    std::fclose(record);
  }
}

}  // namespace

extern "C" {

void __cdecl GameStart(HWND, const char*) {
  char check[16] = {};
  GetPrivateProfileStringA("OPTION", "CHECK_GAME_FILES", "-", check, sizeof(check), "./gameconfig.ini");
  RecordCall((std::string("GameStart ") + check).c_str());
}
void __cdecl GameStop() { RecordCall("GameStop"); }
void __cdecl MsgHandle(HWND launcher) {
  static const long hideAfter = HideAfterMs();
  if (hideAfter < 0 || gHidden) return;
  if (gFirstHandle == 0) gFirstHandle = GetTickCount() | 1;
  if (static_cast<long>(GetTickCount() - gFirstHandle) < hideAfter) return;
  gHidden = true;
  ShowWindow(launcher, SW_HIDE);
}
void __cdecl ReGameStart(const char* parameter) {
  RecordCall("ReGameStart");
  if (FILE* record = std::fopen("regamestart.txt", "ab")) {
    std::fputs(parameter != nullptr ? parameter : "", record);
    std::fputc('\n', record);
    std::fclose(record);
  }
}

void __cdecl GetDescAndLoadstep(char* text, float* step) {
  std::memcpy(text, kText, sizeof(kText));
  *step = Fraction();
}

}  // extern "C"
