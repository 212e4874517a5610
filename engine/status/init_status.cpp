#include "init_status.h"

#include <cstdio>

#include "../engine_event_queue.h"
#include "../engine_texts.h"

int CInitStatus::Enter() {
  if (lstrcmpiA(mode_.c_str(), "-helper") != 0) {
    DeleteFileA("GameUpdateHelper.exe");  // a missing file is fine
    return 1;
  }
  // The offline install mode (archives in "update\\" installed without a
  // server) comes with the update-flow issue; until then it installs nothing
  // and, like that mode, returns 0 so the host quits.
  return 0;
}

void CInitStatus::OnUnzipProgress(int total, int current, const char*) {
  char text[kStatusTextSize];
  std::snprintf(text, sizeof text, engine_texts::kHelperProgress, current, total);
  const int value = total > 0 ? static_cast<int>(static_cast<double>(current) / total * 10000) : 0;
  PostStatusReport(hostWindow_, kProgressMain, text, value);
}
