#pragma once
// The script tests work in a scratch folder that is also the current folder.
#include "tests/support/scratch_folder.h"

namespace restest {

class ScratchFolder : public tessaria::test::ScratchFolder {
 public:
  ScratchFolder() : tessaria::test::ScratchFolder(Current::Enter, "tessaria-res") {}
};

using tessaria::test::ReadFile;
using tessaria::test::WriteFile;

}  // namespace restest
