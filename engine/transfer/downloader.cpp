// libcurl needs winsock2.h, which must come before any windows.h.
#include <winsock2.h>

#include "transfer/downloader.h"

#include <windows.h>
#include <mmsystem.h>

#include <fcntl.h>
#include <io.h>

// The classic progress callback (totals as doubles) is the one this
// downloader is built around; curl marks its option deprecated.
#define CURL_DISABLE_DEPRECATION
#include <curl/curl.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <new>

#include "transfer/curl_global.h"
#include "disk/disk_space.h"
#include "handles/curl_handles.h"
#include "nettransport/transfer_setup.h"
#include "transfer/transfer_log.h"
#include "transfer/transfer_settings.h"
#include "transfer/transfer_share.h"

namespace {

constexpr CURLcode kAbortedByCallback = CURLE_ABORTED_BY_CALLBACK;  // 42
constexpr long kPartialContent = 206;
constexpr int64_t kSpaceMarginBytes = static_cast<int64_t>(disk_space::kMarginBytes);

// A create of, or a write of `needed` bytes to, the output file failed
// because the disk is full: the C library's or the system's error says so,
// or the disk of the game folder has less room left than the write needed
// (disk/disk_space.h).
bool WriteFailedForSpace(const std::string& path, int64_t needed) {
  if (errno == ENOSPC) return true;
  return disk_space::FailedForSpace(path, static_cast<unsigned long long>(needed));
}

// The output file, opened as it is or created empty, in one call: a name
// that does not exist yet costs a search of its whole folder under Wine (a
// resource folder holds thousands of files), so trying to open it and then
// creating it would pay that twice. It is shared for reading only while a
// transfer writes it: no other program changes its bytes behind the
// checksums that are computed as they arrive. Only a continued download
// reads it (the bytes it keeps).
StdioFile OpenOutputFile(const char* path, bool forReading) {
  const DWORD access = forReading ? GENERIC_READ | GENERIC_WRITE : GENERIC_WRITE;
  HANDLE handle = CreateFileA(path, access, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return StdioFile();
  const int descriptor =
      _open_osfhandle(reinterpret_cast<intptr_t>(handle), (forReading ? _O_RDWR : _O_WRONLY) | _O_BINARY);
  if (descriptor == -1) {
    CloseHandle(handle);
    return StdioFile();
  }
  // The mode of an existing descriptor: nothing is truncated here.
  std::FILE* file = _fdopen(descriptor, forReading ? "rb+" : "wb");
  if (!file) _close(descriptor);  // closes the handle too
  return StdioFile(file);
}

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
  file_.reset();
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

void Downloader::CloseFile() { file_.reset(); }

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
  keptBefore_ = 0;
  fileWrite_ = FileWrite::kUndecided;
  outOfSpace_ = false;
  if (!easy) {
    CloseFile();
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

  CURLcode result = curl_easy_perform(easy);
  curlResult_ = result;
  if (!proxy.empty() && nettransport::ProxyAskedForCredentials(easy)) LogProxyAskedForCredentials(proxy, url);

  if (file_) {
    if (fileWrite_ == FileWrite::kUndecided && result == CURLE_OK) DecideFileWrite();  // an empty answer
    if (fileWrite_ == FileWrite::kFromStart || fileWrite_ == FileWrite::kAppend) {
      // What the C library still buffers reaches the disk here: a disk that
      // is full by now fails the transfer like a refused block.
      errno = 0;
      if (fflush(file_.get()) != 0 && result == CURLE_OK) {
        outOfSpace_ = WriteFailedForSpace(filePath_, 0);
        result = CURLE_WRITE_ERROR;
      }
      // The file may hold a longer answer of an earlier attempt: cut it to
      // what it kept and this transfer wrote. After a refused write only
      // what reached the disk counts (never padded with zeros).
      const int descriptor = _fileno(file_.get());
      const int64_t onDisk = _filelengthi64(descriptor);
      const int64_t wanted = keptBefore_ + received_;
      int64_t keep = onDisk >= 0 && onDisk < wanted ? onDisk : wanted;
      // A full disk gets a little room back from the partial file, for the
      // Launch.log line and the next start's own small files; that part is
      // fetched again with the rest.
      if (outOfSpace_) keep = keep > kSpaceMarginBytes ? keep - kSpaceMarginBytes : 0;
      if (keep != onDisk) _chsize_s(descriptor, keep);
    }
    // Else no answer came, or an error page: the file stays as it was, so a
    // partial download of an earlier attempt can still be continued.
    CloseFile();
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

void Downloader::DecideFileWrite() {
  long code = 0;
  if (easy_) curl_easy_getinfo(easy_->get(), CURLINFO_RESPONSE_CODE, &code);
  if (code >= 300) {
    fileWrite_ = FileWrite::kDiscard;
  } else if (code == kPartialContent && resumeFrom_ > 0) {
    fileWrite_ = FileWrite::kAppend;
    keptBefore_ = resumeFrom_;
    if (observer_) {
      // The kept bytes are read once, before the first appended one.
      observer_->OnRestart();
      _fseeki64(file_.get(), 0, SEEK_SET);
      observer_->OnKept(file_.get(), resumeFrom_);
      _fseeki64(file_.get(), resumeFrom_, SEEK_SET);
    }
  } else {
    fileWrite_ = FileWrite::kFromStart;  // a whole answer: the earlier bytes go
    _fseeki64(file_.get(), 0, SEEK_SET);
    if (observer_) observer_->OnRestart();
  }
}

unsigned Downloader::OnData(char* data, unsigned size) {
  if (file_ && fileWrite_ == FileWrite::kUndecided) DecideFileWrite();
  if (fileWrite_ == FileWrite::kDiscard) {
    OnDataHook(size);
    return size;
  }
  int64_t n = size;
  if (limit_ > 0) {
    const int64_t room = limit_ - received_;
    n = room < 0 ? 0 : (room < n ? room : n);
  }
  if (file_ && n > 0) {
    errno = 0;
    if (fwrite(data, 1, static_cast<size_t>(n), file_.get()) != static_cast<size_t>(n)) {
      outOfSpace_ = WriteFailedForSpace(filePath_, n);
      return 0;  // the disk refused the data: libcurl ends the transfer with an error
    }
    if (observer_) observer_->OnWritten(data, static_cast<size_t>(n));
  }
  if (writePointer_ && n > 0) memcpy(writePointer_ + received_, data, static_cast<size_t>(n));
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

bool Downloader::PrepareFile(const char* path, bool resume) {
  if (filePath_ != path) {
    CloseFile();
    filePath_ = path;
  }
  if (!file_) {
    errno = 0;
    file_ = OpenOutputFile(path, resume);
    if (!file_) {
      // No transfer: a file (or the folder it goes into) that the disk has
      // no room for is a full disk like a refused write.
      outOfSpace_ = WriteFailedForSpace(path, 0);
      return false;
    }
  }
  resumeFrom_ = 0;
  if (resume && _fseeki64(file_.get(), 0, SEEK_END) == 0) {
    const int64_t size = _ftelli64(file_.get());
    if (size > 0) resumeFrom_ = size;
  }
  _fseeki64(file_.get(), resumeFrom_, SEEK_SET);
  writePointer_ = nullptr;
  limit_ = 0;
  return true;
}

bool DownloadToFile(const char* path, Downloader* downloader, const char* url) {
  if (!path || !downloader || !downloader->PrepareFile(path, false)) return false;
  return downloader->Download(url, 0, 0);
}

bool ResumeDownloadToFile(const char* path, Downloader* downloader, const char* url) {
  if (!path || !downloader || !downloader->PrepareFile(path, true)) return false;
  return downloader->Download(url, downloader->resumeFrom_, 0);
}

bool Request(Downloader* downloader, const char* url) {
  if (!downloader) return false;
  if (static_cast<int64_t>(downloader->buffer_.size()) < kRequestBufferSize) {
    try {
      downloader->buffer_.assign(static_cast<size_t>(kRequestBufferSize), '\0');
    } catch (const std::bad_alloc&) {
      downloader->buffer_.clear();
      return false;
    }
  }
  downloader->CloseFile();
  downloader->writePointer_ = downloader->buffer_.data();
  downloader->limit_ = kRequestBufferSize;
  return downloader->Download(url, 0, kRequestBufferSize);
}
