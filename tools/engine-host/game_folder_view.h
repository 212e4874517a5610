#pragma once
// The game folder as the host's progress lines look at it (Win32).
#include "tools/engine-host/progress_lines.h"

class WinGameFolderView : public GameFolderView {
 public:
  bool PatchInFlight(std::string* path, uint64_t* size) override;
  std::vector<uint64_t> ListedBytesSoFar() override;
};
