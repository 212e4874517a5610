/*
 * Counts holders under one mutex. The first acquire initialises libcurl and opens the shared
 * transfer cache and log. The last release closes them in reverse order, then cleans libcurl up.
 */
#include "transfer/curl_global.h"

#include <curl/curl.h>

#include <mutex>

#include "transfer/transfer_log.h"
#include "transfer/transfer_share.h"

namespace {

std::mutex g_lock;
int g_liveDownloaders = 0;

}  // namespace

void AcquireCurlGlobal() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_liveDownloaders++ == 0) {
    curl_global_init(CURL_GLOBAL_ALL);
    OpenTransferShare();
    OpenTransferLog();
  }
}

void ReleaseCurlGlobal() {
  std::lock_guard<std::mutex> guard(g_lock);
  // A release with the count already at zero leaves it at zero instead of going negative.
  if (g_liveDownloaders > 0 && --g_liveDownloaders == 0) {
    CloseTransferLog();
    CloseTransferShare();  // closes the cached connections; no easy handle is left
    curl_global_cleanup();
  }
}

int LiveDownloaderCount() {
  std::lock_guard<std::mutex> guard(g_lock);
  return g_liveDownloaders;
}
