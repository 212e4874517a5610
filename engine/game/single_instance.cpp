#include "game/single_instance.h"

#include <windows.h>

#include <string>
#include <utility>

#include "module/engine_globals.h"

namespace {

std::string LowerCaseExecutableName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string name = path;
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  if (!name.empty()) CharLowerBuffA(&name[0], static_cast<DWORD>(name.size()));
  return name;
}

}  // namespace

bool AcquireSingleInstance() {
  ScopedHandle mutex(CreateMutexA(nullptr, FALSE, LowerCaseExecutableName().c_str()));
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return false;  // another engine holds the name
  EngineGlobals::InstanceMutex() = std::move(mutex);
  return true;
}

void ReleaseSingleInstance() { EngineGlobals::InstanceMutex().reset(); }
