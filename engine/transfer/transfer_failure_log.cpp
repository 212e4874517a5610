/*
 * Writes one Launch.log line per failed transfer, skipping stops asked for by the engine, and caps
 * the lines per process with one shared atomic counter.
 */
#include "transfer/transfer_failure_log.h"

#include <atomic>
#include <cstdio>

#include "config/launch_log.h"

namespace {

constexpr int kCurlOk = 0;
constexpr int kCurlAbortedByCallback = 42;  // a stop asked for by the engine

std::atomic<int> g_logged{0};

}  // namespace

void LogTransferFailure(const char* url, int curlResult, long responseCode, const char* curlError) {
  // Returns before counting, so stops never use up the cap.
  if (curlResult == kCurlAbortedByCallback) return;
  const int count = g_logged++;
  // With a cap of 50, counts 0 to 49 write a line, count 50 writes the closing note, and 51 on
  // write nothing.
  if (count > kMaxLoggedTransferFailures) return;
  if (count == kMaxLoggedTransferFailures) {
    WriteLaunchLog("download failed: further failed transfers are not logged");
    return;
  }
  char line[1024];
  // A libcurl error takes precedence; the HTTP status line is written only when libcurl itself
  // reports success.
  if (curlResult != kCurlOk) {
    std::snprintf(line, sizeof line, "download failed: %s: curl error %d: %s", url ? url : "", curlResult,
                  curlError && *curlError ? curlError : "(no text)");
  } else {
    std::snprintf(line, sizeof line, "download failed: %s: HTTP status %ld", url ? url : "", responseCode);
  }
  WriteLaunchLog(line);
}
