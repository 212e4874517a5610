#pragma once
// "start.tsa" loaded from a path, its five exports bound as a host binds them.
#include <windows.h>

#include <string>

#include "handles/win_handles.h"

// "start.tsa" in the folder of the running program.
std::string EnginePathBesideProgram();

class EngineModule {
 public:
  using GameStartFn = void(__cdecl*)(HWND, const char*);
  using MsgHandleFn = void(__cdecl*)(HWND);
  using GetDescFn = void(__cdecl*)(char*, float*);
  using ReGameStartFn = void(__cdecl*)(const char*);
  using GameStopFn = void(__cdecl*)();

  explicit EngineModule(const std::string& path);
  EngineModule(const EngineModule&) = delete;
  EngineModule& operator=(const EngineModule&) = delete;

  bool Loaded() const;
  const std::string& Path() const { return path_; }

  GameStartFn GameStart = nullptr;
  MsgHandleFn MsgHandle = nullptr;
  GetDescFn GetDescAndLoadstep = nullptr;
  ReGameStartFn ReGameStart = nullptr;
  GameStopFn GameStop = nullptr;

 private:
  std::string path_;
  LoadedModule module_;  // freed when the module goes
};
