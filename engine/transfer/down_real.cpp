// libcurl (through the transfer settings) needs winsock2.h before any windows.h.
#include <winsock2.h>

#include "transfer/down_real.h"

#include <chrono>
#include <cstring>

#include "transfer/down_manager.h"
#include "transfer/download_limiter.h"
#include "transfer/transfer_failure_log.h"
#include "transfer/transfer_outcome.h"
#include "transfer/transfer_settings.h"

bool CDownReal::Download(const char* url, int64_t offset, int64_t length) {
  firstPatch_ = url && std::strstr(url, "firstpatch") != nullptr;
  // The bandwidth limit in force for this download (and those running with it).
  SharedDownloadLimiter().SetRate(CurrentTransferSettings().limitBytesPerSecond);
  const auto started = std::chrono::steady_clock::now();
  const bool result = Downloader::Download(url, offset, length);
  const auto durationMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  if (!result) LogTransferFailure(url, CurlResult(), ResponseCode(), ErrorText());
  ReportTransferOutcome(
      TransferOutcome{url, result, ResponseCode(), firstPatch_, Received(), static_cast<int64_t>(durationMs)});
  return result;
}

unsigned CDownReal::OnData(char* data, unsigned size) {
  const unsigned kept = Downloader::OnData(data, size);
  if (manager_ && !DiscardingBody()) manager_->OnTransferProgress(ReportReceived(), ReportTotal());
  // Waits here until the shared budget covers the block: libcurl reads no
  // further meanwhile. A stop ends the wait at once.
  SharedDownloadLimiter().Take(size, AbortFlag());
  return kept;
}

int64_t CDownReal::ReportTotal() const {
  if (Limit() > 0) return Limit();
  if (ReportedTotal() > 0) return KeptBefore() + ReportedTotal();
  return 1;
}
