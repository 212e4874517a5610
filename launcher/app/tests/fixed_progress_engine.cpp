// A stand-in engine for the launcher's progress view: it reports one fixed
// fraction (environment variable PEBBLET_FIXED_FRACTION, default 0.25) and a
// fixed progress text in the code page 936, and never starts a game. Every
// parameter ReGameStart receives is appended as a line to "regamestart.txt"
// in the current folder (the game folder).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// "正在更新泰萨利亚" in GBK.
const char kText[] = "\xD5\xFD\xD4\xDA\xB8\xFC\xD0\xC2\xCC\xA9\xC8\xF8\xC0\xFB\xD1\xC7";

float Fraction() {
  char value[32] = {};
  if (GetEnvironmentVariableA("PEBBLET_FIXED_FRACTION", value, sizeof(value)) == 0) return 0.25f;
  return static_cast<float>(std::atof(value));
}

}  // namespace

extern "C" {

void __cdecl GameStart(HWND, const char*) {}
void __cdecl GameStop() {}
void __cdecl MsgHandle(HWND) {}
void __cdecl ReGameStart(const char* parameter) {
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
