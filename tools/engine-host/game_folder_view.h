#pragma once
// The game folder as the host's progress lines look at it (Win32).
#include "tools/engine-host/progress_lines.h"

class WinGameFolderView : public GameFolderView {
 public:
  bool PatchInFlight(std::string* path, uint64_t* size) override;
  std::vector<uint64_t> ListedBytesSoFar() override;

  // A sum that changes whenever the engine writes in "update\\" (patches,
  // chunk ranges, rebuilt files, one folder level down) or to Launch.log:
  // sizes and last-write times of the files there.
  uint64_t WriteActivity();
};
