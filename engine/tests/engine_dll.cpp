#include "engine_dll.h"

#include "test_paths.h"

namespace enginetest {
namespace {

// GetProcAddress gives a generic function pointer; bind it to its real type.
template <typename Fn>
Fn Bind(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

std::string BuiltEnginePath() { return tessaria::test::HostPath(ENGINE_DLL_PATH); }

EngineDll::EngineDll(const std::string& copyName) {
  std::string path = BuiltEnginePath();
  if (!copyName.empty()) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    copy_ = std::string(temp) + copyName;
    CopyFileA(path.c_str(), copy_.c_str(), FALSE);
    path = copy_;
  }
  module_ = LoadLibraryA(path.c_str());
  if (!module_) return;
  GameStart = Bind<GameStartFn>(module_, "GameStart");
  MsgHandle = Bind<MsgHandleFn>(module_, "MsgHandle");
  GetDescAndLoadstep = Bind<GetDescFn>(module_, "GetDescAndLoadstep");
  ReGameStart = Bind<ReGameStartFn>(module_, "ReGameStart");
  GameStop = Bind<GameStopFn>(module_, "GameStop");
}

EngineDll::~EngineDll() {
  if (module_) FreeLibrary(module_);
  if (!copy_.empty()) DeleteFileA(copy_.c_str());
}

bool EngineDll::Loaded() const {
  return module_ && GameStart && MsgHandle && GetDescAndLoadstep && ReGameStart && GameStop;
}

}  // namespace enginetest
