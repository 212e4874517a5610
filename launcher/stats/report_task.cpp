#include "stats/report_task.h"

#include "services/net/cancellable_transfer.h"
#include "services/net/launcher_transfer_setup.h"

void ReportTask::Prepare(std::string url, std::string body, FQueuedThreadPool* pool) {
  url_ = std::move(url);
  body_ = std::move(body);
  pool_ = pool;
  done_ = false;
  error_[0] = '\0';
}

void ReportTask::Execute() {
  if (url_.empty()) return;
  EnsureCurlGlobalInit();
  CurlEasy curl;
  if (!curl) return;
  CURL* handle = curl.get();
  const nettransport::TransferSetup setup = StatisticsTransferSetup();
  nettransport::ApplyTransferSetup(handle, setup);
  curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error_);
  curl_easy_setopt(handle, CURLOPT_VERBOSE, 0L);
  nettransport::SetTransferUrl(handle, setup, url_.c_str());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body_.c_str());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
  // The service's answer is not examined; without a write function libcurl
  // would print it on standard output.
  curl_easy_setopt(
      handle, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t count, void*) { return size * count; });
  // Shutdown's cancellation ends the post at once (it is then lost, as a
  // failed post is).
  PerformCancellable(handle);
}

void ReportTask::Complete() {
  done_ = true;
  url_.clear();
  body_.clear();
  pool_ = nullptr;
  if (returnToFree_) returnToFree_(this);
}
