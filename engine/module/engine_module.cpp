/*
 * Builds the module path beside the running program, loads that library and binds its five exports
 * by name. Loaded is true only when the library and every export were found, so callers check it
 * before calling any pointer.
 */
#include "module/engine_module.h"

std::string EnginePathBesideProgram() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  const size_t slash = folder.find_last_of("\\/");
  // Keeps the folder with its trailing separator. With no separator the folder is emptied, leaving
  // just the bare file name.
  folder.erase(slash == std::string::npos ? 0 : slash + 1);
  return folder + "start.tsa";
}

namespace {

// GetProcAddress gives a generic function pointer; bind it to its real type.
template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

EngineModule::EngineModule(const std::string& path) : path_(path) {
  module_.reset(LoadLibraryA(path_.c_str()));
  if (!module_) return;
  GameStart = Bind<GameStartFn>(module_.get(), "GameStart");
  MsgHandle = Bind<MsgHandleFn>(module_.get(), "MsgHandle");
  GetDescAndLoadstep = Bind<GetDescFn>(module_.get(), "GetDescAndLoadstep");
  ReGameStart = Bind<ReGameStartFn>(module_.get(), "ReGameStart");
  GameStop = Bind<GameStopFn>(module_.get(), "GameStop");
}

bool EngineModule::Loaded() const {
  return module_.valid() && GameStart && MsgHandle && GetDescAndLoadstep && ReGameStart && GameStop;
}
