#include "engine_dll.h"

#include <windows.h>

#include "test_paths.h"

namespace enginetest {

std::string BuiltEnginePath() { return tessaria::test::HostPath(ENGINE_DLL_PATH); }

EngineCopy::EngineCopy(const std::string& copyName) : loadPath_(BuiltEnginePath()) {
  if (copyName.empty()) return;
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  copy_ = std::string(temp) + copyName;
  CopyFileA(loadPath_.c_str(), copy_.c_str(), FALSE);
  loadPath_ = copy_;
}

EngineCopy::~EngineCopy() {
  if (!copy_.empty()) DeleteFileA(copy_.c_str());
}

}  // namespace enginetest
