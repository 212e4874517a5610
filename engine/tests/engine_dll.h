#pragma once
#include <windows.h>

#include <string>

namespace enginetest {

// The built "start.tsa" loaded by path (optionally a copy under another
// name, which gives a second engine in the same process), its five exports
// bound as the launcher binds them.
class EngineDll {
 public:
  using GameStartFn = void(__cdecl*)(HWND, const char*);
  using MsgHandleFn = void(__cdecl*)(HWND);
  using GetDescFn = void(__cdecl*)(char*, float*);
  using ReGameStartFn = void(__cdecl*)(const char*);
  using GameStopFn = void(__cdecl*)();

  explicit EngineDll(const std::string& copyName = std::string());
  ~EngineDll();
  EngineDll(const EngineDll&) = delete;
  EngineDll& operator=(const EngineDll&) = delete;

  bool Loaded() const;
  GameStartFn GameStart = nullptr;
  MsgHandleFn MsgHandle = nullptr;
  GetDescFn GetDescAndLoadstep = nullptr;
  ReGameStartFn ReGameStart = nullptr;
  GameStopFn GameStop = nullptr;

 private:
  HMODULE module_ = nullptr;
  std::string copy_;
};

// The path of the built engine as this program can open it.
std::string BuiltEnginePath();

}  // namespace enginetest
