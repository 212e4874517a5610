/*
 * Keeps one process-wide log file open between OpenLaunchLog and CloseLaunchLog. Writes made while
 * no file is open are dropped.
 */
#include "launch_log.h"

#include <cstdio>

namespace {
std::FILE* g_log = nullptr;
}

void OpenLaunchLog() {
  CloseLaunchLog();
  g_log = std::fopen("Launch.log", "wb");
}

void CloseLaunchLog() {
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
}

void WriteLaunchLog(const char* text) {
  if (!g_log || !text) return;
  char line[2048];
  const int length = std::snprintf(line, sizeof line, "%s\n", text);
  if (length <= 0) return;
  // The snprintf result is the untruncated length, so text of 2047 or more characters is cut to
  // 2047 bytes and loses its newline.
  const size_t size = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length) : sizeof line - 1;
  std::fwrite(line, 1, size, g_log);
}
