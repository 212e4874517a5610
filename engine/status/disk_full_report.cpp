/*
 * Logs the path that could not be written, flushes the log at once, then posts the disk-full text
 * in the language gameEnv picks as the main progress text.
 */
#include "status/disk_full_report.h"

#include <cstdio>

#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "config/launch_log.h"

void ReportDiskFull(HWND hostWindow, int gameEnv, const char* path) {
  char line[kStatusTextSize + MAX_PATH];
  // A null path is logged as empty.
  std::snprintf(line, sizeof line, engine_texts::kLogDiskFull, path ? path : "");
  WriteLaunchLog(line);
  FlushLaunchLog();
  PostStatusReport(hostWindow, kProgressMain,
                   engine_texts::ByLanguage(gameEnv, engine_texts::kDiskFullZh, engine_texts::kDiskFullEn), -1);
}
