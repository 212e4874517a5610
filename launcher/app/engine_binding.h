#pragma once
// The launcher's binding of the update engine "start.tsa": loaded by its full
// path from the program folder, started once with the launcher's window, its
// other entry points bound one by one (a missing one is skipped where it
// would be called).
#include <windows.h>

#include <string>

#include "handles/win_handles.h"

class EngineBinding {
 public:
  using GameStartFn = void(__cdecl*)(HWND, const char*);
  using GameStopFn = void(__cdecl*)();
  using MsgHandleFn = void(__cdecl*)(HWND);
  using GetDescFn = void(__cdecl*)(char*, float*);
  using ReGameStartFn = void(__cdecl*)(const char*);

  // The engine's file name, looked for beside the program only.
  static constexpr wchar_t kFileName[] = L"start.tsa";
  // Size of the progress text buffer the engine writes into.
  static constexpr int kTextBufferSize = 512;

  EngineBinding() = default;
  ~EngineBinding() { Unload(); }
  EngineBinding(const EngineBinding&) = delete;
  EngineBinding& operator=(const EngineBinding&) = delete;

  // Loads the engine from `path` and calls GameStart(window, "") when window
  // is not null. False, with nothing kept loaded and nothing called, when the
  // library cannot be loaded or lacks GameStart or ReGameStart.
  bool Load(const std::wstring& path, HWND window);
  bool IsLoaded() const { return module_.valid(); }
  bool IsStopBound() const { return gameStop_ != nullptr; }

  // One engine tick: MsgHandle(window) when bound.
  void Handle(HWND window) const;
  // The progress text (local code page, NUL-terminated within the buffer)
  // and fraction; an empty text and 0 when the engine does not say.
  struct Progress {
    char text[kTextBufferSize];
    float step;
  };
  void ReadProgress(Progress* progress) const;
  // ReGameStart(parameter); false when no engine is loaded.
  bool ReGameStart(const std::string& parameter) const;

  // GameStop when bound, then frees the library.
  void Unload();

 private:
  LoadedModule module_;
  GameStopFn gameStop_ = nullptr;
  MsgHandleFn msgHandle_ = nullptr;
  GetDescFn getDesc_ = nullptr;
  ReGameStartFn reGameStart_ = nullptr;
};

// "<folder of the running program>\<name>".
std::wstring PathBesideProgram(const wchar_t* name);
