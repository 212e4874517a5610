#pragma once
#include <string>

#include "tests/support/scratch_folder.h"

namespace enginetest {

// A fresh game folder under the system temp folder, made current while the
// test runs (the engine uses paths relative to it), its update server a
// local port where nothing answers; removed afterwards.
class GameFolder {
 public:
  GameFolder();
  const std::string& Path() const { return path_; }

 private:
  tessaria::test::ScratchFolder folder_;
  std::string path_;
};

using tessaria::test::FileExists;
using tessaria::test::ReadFile;
using tessaria::test::WriteFile;

// The Launch.log of the current folder without the lines of failed transfers
// ("download failed: ..."), which depend on how many attempts a test's
// unreachable server got.
std::string LaunchLogWithoutFailedTransfers();

}  // namespace enginetest
