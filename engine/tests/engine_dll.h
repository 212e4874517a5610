#pragma once
#include <string>

#include "module/engine_module.h"

namespace enginetest {

// A copy of the built engine under another name (a second engine in the same
// process) beside the built one, deleted after the library using it has
// been freed (where the process let it go: see engine_dll.cpp).
class EngineCopy {
 protected:
  explicit EngineCopy(const std::string& copyName);
  ~EngineCopy();
  EngineCopy(const EngineCopy&) = delete;
  EngineCopy& operator=(const EngineCopy&) = delete;
  const std::string& LoadPath() const { return loadPath_; }

 private:
  std::string copy_;
  std::string loadPath_;
};

// The built "start.tsa" loaded by path (optionally a copy under another
// name), its five exports bound as the launcher binds them.
class EngineDll : private EngineCopy, public EngineModule {
 public:
  explicit EngineDll(const std::string& copyName = std::string()) : EngineCopy(copyName), EngineModule(LoadPath()) {}
};

// The engine's progress text as GetDescAndLoadstep gives it to its host.
std::string ShownText(const EngineModule& dll);

// The path of the built engine as this program can open it.
std::string BuiltEnginePath();

}  // namespace enginetest
