/*
 * Claims a named mutex keyed by the lower-cased executable file name.
 */
#include "game/single_instance.h"

#include <windows.h>

#include <string>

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

ScopedHandle AcquireSingleInstance() {
  ScopedHandle mutex(CreateMutexA(nullptr, FALSE, LowerCaseExecutableName().c_str()));
  // An existing mutex of that name still yields a handle, so the last error decides, and the
  // caller then gets an empty handle.
  if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) return ScopedHandle();  // another engine holds the name
  return mutex;
}
