// libcurl needs winsock2.h, which must come before any windows.h.
#include <winsock2.h>

#include "transfer/downloader.h"

#include <windows.h>
#include <mmsystem.h>

// The classic progress callback (totals as doubles) is the one this
// downloader is built around; curl marks its option deprecated.
#define CURL_DISABLE_DEPRECATION
#include <curl/curl.h>

#include <cinttypes>
#include <cstring>
#include <new>

#include "transfer/curl_global.h"
#include "handles/curl_handles.h"
#include "nettransport/transfer_setup.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_settings.h"
#include "transfer/transfer_share.h"

namespace {

constexpr CURLcode kAbortedByCallback = CURLE_ABORTED_BY_CALLBACK;  // 42
// Milliseconds since the first transfer of the process.
unsigned long ElapsedSinceFirstTransfer() {
  static const DWORD first = timeGetTime();
  return timeGetTime() - first;
}

}  // namespace

Downloader::Downloader() {
  AcquireCurlGlobal();
  SetUpHandle();
}

Downloader::~Downloader() {
  output_.Close();
  easy_.reset();  // before libcurl's global state goes
  ReleaseCurlGlobal();
}

void Downloader::SetUpHandle() {
  auto made = std::make_unique<CurlEasy>();
  if (!*made) return;
  easy_ = std::move(made);
  CURL* easy = easy_->get();
  // The engine's network set-up (time limits, redirections, TLS, the proxy)
  // is applied by Download, read once for each transfer.
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Downloader::WriteCallback);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  curl_easy_setopt(easy, CURLOPT_PROGRESSFUNCTION, &Downloader::ProgressCallback);
  curl_easy_setopt(easy, CURLOPT_PROGRESSDATA, this);
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer_);
  // libcurl's verbose account goes to the transfer log when a setting turns
  // it on; written for every file, it slowed the fetch of small files.
  AttachTransferLog(easy);
  // Connections are kept for the next transfer, of this downloader or another.
  curl_easy_setopt(easy, CURLOPT_SHARE, TransferShare());
}

void Downloader::SetPostBody(const std::string& body) {
  post_ = true;
  postBody_ = body;
}

void Downloader::ClearPostBody() {
  post_ = false;
  postBody_.clear();
}

double Downloader::CurrentSpeed() const {
  double speed = 0;
  if (easy_) curl_easy_getinfo(easy_->get(), CURLINFO_SPEED_DOWNLOAD, &speed);
  return speed;
}

bool Downloader::Download(const char* url, int64_t offset, int64_t length) {
  CsLock hold(lock_);  // one transfer at a time on this object
  if (!easy_) SetUpHandle();
  CURL* easy = easy_ ? easy_->get() : nullptr;
  reportedTotal_ = reportedNow_ = 0;
  responseCode_ = 0;  // a transfer that gets no answer must not show the last one's status
  curlResult_ = CURLE_FAILED_INIT;
  elapsedMs_ = ElapsedSinceFirstTransfer();
  received_ = 0;
  output_.ResetTransfer();
  if (!easy) {
    output_.Close();
    return false;
  }

  // Time limits, redirections, TLS verification and the proxy for this URL:
  // the engine's network set-up, from the settings in force now.
  const nettransport::TransferSetup setup = CurrentTransferSettings().setup;
  nettransport::ApplyTransferSetup(easy, setup);
  const std::string proxy = nettransport::SetTransferUrl(easy, setup, url);
  if (post_) {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, postBody_.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody_.size()));
  }
  char range[64];
  if (length < 1) {
    snprintf(range, sizeof range, "%" PRId64 "-", offset);
  } else {
    snprintf(range, sizeof range, "%" PRId64 "-%" PRId64, offset, offset + length - 1);
  }
  range_ = range;
  curl_easy_setopt(easy, CURLOPT_RANGE, range_.c_str());
  // Receive in blocks of up to this size: under Wine every receive is a trip
  // through the wine server, so libcurl's 16 KiB default halves the
  // throughput of a large patch (docs/performance.md); the data callback
  // then gets larger blocks too: fewer file writes and progress reports.
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, receiveBufferBytes_);

  stoppedInData_ = false;
  CURLcode result = curl_easy_perform(easy);
  if (result == CURLE_WRITE_ERROR && stoppedInData_) result = kAbortedByCallback;
  curlResult_ = result;
  if (!proxy.empty() && nettransport::ProxyAskedForCredentials(easy)) LogProxyAskedForCredentials(proxy, url);

  if (output_.IsOpen()) {
    if (!output_.Decided() && result == CURLE_OK) output_.Decide(CurrentResponseCode());  // an empty answer
    if (!output_.Finish(result == CURLE_OK, received_)) result = CURLE_WRITE_ERROR;
  }
  // An abort asked for before or during this transfer has now taken effect.
  abortRequested_ = false;

  if (result != CURLE_OK && result != kAbortedByCallback) {
    easy_.reset();
    return false;
  }
  long code = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
  responseCode_ = code;
  easy_.reset();
  return code < 300 && result == CURLE_OK;
}

long Downloader::CurrentResponseCode() const {
  long code = 0;
  if (easy_) curl_easy_getinfo(easy_->get(), CURLINFO_RESPONSE_CODE, &code);
  return code;
}

unsigned Downloader::OnData(char* data, unsigned size) {
  // A stop (or a cut the caller asked for) ends the transfer at this block.
  // libcurl looks at the progress callback only between its rounds of
  // reading, and on a fast link one round reads up to a hundred blocks: a
  // mirror streaming without end would fill tens of MiB more first.
  if (abortRequested_) {
    stoppedInData_ = true;
    return 0;
  }
  if (output_.IsOpen() && !output_.Decided()) output_.Decide(CurrentResponseCode());
  if (output_.Discarding()) {
    OnDataHook(size);
    return size;
  }
  int64_t n = size;
  if (limit_ > 0) {
    const int64_t room = limit_ - received_;
    n = room < 0 ? 0 : (room < n ? room : n);
  }
  if (output_.IsOpen() && n > 0 && !output_.Write(data, static_cast<size_t>(n))) {
    return 0;  // the disk refused the data: libcurl ends the transfer with an error
  }
  if (toBuffer_ && n > 0) memcpy(buffer_.data() + received_, data, static_cast<size_t>(n));
  received_ += n;
  elapsedMs_ = ElapsedSinceFirstTransfer();
  OnDataHook(size);
  return size;
}

int Downloader::OnDataHook(unsigned) { return 0; }

int Downloader::OnProgressHook(double, double) { return 0; }

size_t Downloader::WriteCallback(char* data, size_t size, size_t count, void* self) {
  return static_cast<Downloader*>(self)->OnData(data, static_cast<unsigned>(size * count));
}

int Downloader::ProgressCallback(void* self, double total, double now, double, double) {
  Downloader* downloader = static_cast<Downloader*>(self);
  downloader->OnProgressHook(total, now);
  downloader->reportedTotal_ = static_cast<int64_t>(total);
  downloader->reportedNow_ = static_cast<int64_t>(now);
  return downloader->abortRequested_ ? -1 : 0;
}

bool Downloader::ToFile(const char* path, const char* url, bool resume) {
  if (!path || !output_.Open(path, resume)) return false;
  toBuffer_ = false;
  limit_ = 0;
  return Download(url, output_.ResumeFrom(), 0);
}

bool Downloader::ToFileRange(const char* path, const char* url, int64_t offset, int64_t length) {
  if (!path || length < 1 || !output_.Open(path, false)) return false;
  toBuffer_ = false;
  limit_ = 0;
  return Download(url, offset, length);
}

bool Downloader::ToBuffer(const char* url) {
  if (static_cast<int64_t>(buffer_.size()) < kRequestBufferSize) {
    try {
      buffer_.assign(static_cast<size_t>(kRequestBufferSize), '\0');
    } catch (const std::bad_alloc&) {
      buffer_.clear();
      return false;
    }
  }
  output_.Close();
  toBuffer_ = true;
  limit_ = kRequestBufferSize;
  return Download(url, 0, kRequestBufferSize);
}

bool DownloadToFile(const char* path, Downloader* downloader, const char* url) {
  return downloader && downloader->ToFile(path, url, false);
}

bool ResumeDownloadToFile(const char* path, Downloader* downloader, const char* url) {
  return downloader && downloader->ToFile(path, url, true);
}

bool RangeDownloadToFile(const char* path, Downloader* downloader, const char* url, int64_t offset, int64_t length) {
  constexpr long kPartialContent = 206;
  return downloader && downloader->ToFileRange(path, url, offset, length) &&
         downloader->ResponseCode() == kPartialContent;
}

bool Request(Downloader* downloader, const char* url) { return downloader && downloader->ToBuffer(url); }
