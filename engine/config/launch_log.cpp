/*
 * One file-scope stream holds the log: OpenLaunchLog replaces it, CloseLaunchLog releases it, and
 * the writers do nothing while it is empty.
 */
#include "config/launch_log.h"

#include <cstdio>

#include "handles/file_handles.h"

namespace {
StdioFile g_log;
}

void OpenLaunchLog() {
  g_log.reset();  // an earlier log is finished before the file is made anew
  g_log = StdioFile::Open("Launch.log", "wb");
}

void CloseLaunchLog() { g_log.reset(); }

void FlushLaunchLog() {
  if (g_log) std::fflush(g_log.get());
}

void WriteLaunchLog(const char* text) {
  if (!g_log || !text) return;
  char line[2048];
  const int length = std::snprintf(line, sizeof line, "%s\n", text);
  if (length <= 0) return;
  // snprintf returns the length it wanted, not what fit: a 3000-byte text gives 3001, so the write
  // is held to 2047 bytes.
  const size_t size = static_cast<size_t>(length) < sizeof line ? static_cast<size_t>(length) : sizeof line - 1;
  std::fwrite(line, 1, size, g_log.get());
}
