#include "disk_full_report.h"

#include <cstdio>

#include "engine_event_queue.h"
#include "engine_globals.h"
#include "engine_texts.h"
#include "launch_log.h"

void ReportDiskFull(HWND hostWindow, const char* path) {
  char line[kStatusTextSize + MAX_PATH];
  std::snprintf(line, sizeof line, engine_texts::kLogDiskFull, path ? path : "");
  WriteLaunchLog(line);
  FlushLaunchLog();
  PostStatusReport(
      hostWindow, kProgressMain,
      engine_texts::ByLanguage(EngineGlobals::GameEnv(), engine_texts::kDiskFullZh, engine_texts::kDiskFullEn), -1);
}
