#include "status/disk_full_report.h"

#include <cstdio>

#include "flow/engine_event_queue.h"
#include "module/engine_globals.h"
#include "flow/engine_texts.h"
#include "config/launch_log.h"

void ReportDiskFull(HWND hostWindow, const char* path) {
  char line[kStatusTextSize + MAX_PATH];
  std::snprintf(line, sizeof line, engine_texts::kLogDiskFull, path ? path : "");
  WriteLaunchLog(line);
  FlushLaunchLog();
  PostStatusReport(
      hostWindow, kProgressMain,
      engine_texts::ByLanguage(EngineGlobals::GameEnv(), engine_texts::kDiskFullZh, engine_texts::kDiskFullEn), -1);
}
