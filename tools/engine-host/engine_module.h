/*
 * Binds the engine's exports into five public function pointers, which stay null until bound.
 * Copying is deleted, so only one object owns the module handle and frees it.
 */
#pragma once
// "start.tsa" loaded from the host's own folder, its five exports bound.
#include <windows.h>

#include <string>

class EngineModule {
 public:
  using GameStartFn = void(__cdecl*)(HWND, const char*);
  using MsgHandleFn = void(__cdecl*)(HWND);
  using GetDescFn = void(__cdecl*)(char*, float*);
  using ReGameStartFn = void(__cdecl*)(const char*);
  using GameStopFn = void(__cdecl*)();

  EngineModule();
  ~EngineModule();  // frees the library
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
  HMODULE module_ = nullptr;
};
