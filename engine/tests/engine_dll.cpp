#include "tests/engine_dll.h"

#include <windows.h>

#include "tests/support/test_paths.h"

namespace enginetest {

std::string BuiltEnginePath() { return tessaria::test::HostPath(ENGINE_DLL_PATH); }

std::string ShownText(const EngineModule& dll) {
  char text[512] = {};
  float step = 0;
  dll.GetDescAndLoadstep(text, &step);
  return text;
}

EngineCopy::EngineCopy(const std::string& copyName) : loadPath_(BuiltEnginePath()) {
  if (copyName.empty()) return;
  // Beside the built engine, not in the temporary folder: the statically
  // linked OpenSSL pins the library in the process, so the copy can only be
  // deleted once the test program has ended; the next run writes it over.
  copy_ = loadPath_.substr(0, loadPath_.find_last_of("\\/") + 1) + copyName;
  CopyFileA(loadPath_.c_str(), copy_.c_str(), FALSE);
  loadPath_ = copy_;
}

EngineCopy::~EngineCopy() {
  if (!copy_.empty()) DeleteFileA(copy_.c_str());
}

}  // namespace enginetest
