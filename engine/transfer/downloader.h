#pragma once
// One HTTP transfer at a time over libcurl's easy interface, into a file
// (download_output_file.h) or into a memory buffer, with an abort flag
// another thread may set.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "handles/win_handles.h"
#include "transfer/download_output_file.h"

class CurlEasy;  // handles/curl_handles.h: curl.h must not follow windows.h

constexpr int64_t kRequestBufferSize = 204800;  // memory mode keeps at most this much

// The receive buffer libcurl is given. Under Wine each receive costs time in
// proportion to the buffer it offers, not to the bytes that arrive: a large
// download is about a third faster with 1 MiB than with 256 KiB (fewer trips
// through the wine server), while a file of a few KiB takes twice as long
// with 1 MiB as with 100 KiB (bench/bench_fetch_probe.cpp). Patches and the
// checksum list get the large buffer; the resource files a repair fetches,
// mostly small and two at a time, the smaller one.
constexpr long kLargeFileReceiveBytes = 1024 * 1024;
constexpr long kSmallFileReceiveBytes = 256 * 1024;

class Downloader {
 public:
  Downloader();
  virtual ~Downloader();
  Downloader(const Downloader&) = delete;
  Downloader& operator=(const Downloader&) = delete;

  // Fetches url asking for the range "<offset>-" (length < 1) or
  // "<offset>-<offset + length - 1>". True only when libcurl finished (result
  // 0) and the status is below 300; an abort (result 42) gives false.
  virtual bool Download(const char* url, int64_t offset, int64_t length);
  // Keeps at most limit - received bytes (all when there is no limit) in the
  // file or the buffer; returns size, so surplus bytes are dropped, or 0 when
  // the file write failed (which ends the transfer).
  virtual unsigned OnData(char* data, unsigned size);
  virtual int OnDataHook(unsigned size);
  virtual int OnProgressHook(double total, double now);

  // The request carries this body (POST) from now on, or no longer.
  void SetPostBody(const std::string& body);
  void ClearPostBody();
  // The receive buffer of the transfers from now on (kLargeFileReceiveBytes
  // until set).
  void SetReceiveBufferBytes(long bytes) { receiveBufferBytes_ = bytes; }
  // File mode: the observer sees the output file's bytes from now on (null: none).
  void ObserveFileBytes(IFileBytesObserver* observer) { output_.Observe(observer); }
  // Ends the running transfer (any thread). Also honoured when set before
  // the transfer starts; cleared once a transfer has ended.
  void Abort() { abortRequested_ = true; }
  // Set while a stop of the running transfer is pending (for waits inside it).
  const std::atomic<bool>& AbortFlag() const { return abortRequested_; }

  // HTTP status of the last transfer; 0 when it got no answer.
  long ResponseCode() const { return responseCode_; }
  // libcurl's result code of the last transfer (0 when it completed).
  int CurlResult() const { return curlResult_; }
  int64_t Received() const { return received_; }
  int64_t Limit() const { return limit_; }
  int64_t ReportedTotal() const { return reportedTotal_; }
  int64_t ReportedNow() const { return reportedNow_; }
  // libcurl's current download speed in bytes per second (during a transfer).
  double CurrentSpeed() const;
  // Memory mode: the bytes kept by the last Request.
  const char* Buffer() const { return buffer_.empty() ? nullptr : buffer_.data(); }
  const char* ErrorText() const { return errorBuffer_; }
  // File mode: the bytes the file held before this transfer's first byte (a
  // continued download answered with 206), else 0.
  int64_t KeptBefore() const { return output_.KeptBefore(); }
  // File mode: the answer is an error (status 300 or above), whose body is
  // dropped so that the file stays as it was.
  bool DiscardingBody() const { return output_.Discarding(); }
  // The last transfer into a file ended because the disk was full, or its
  // file could not be created for want of space (no transfer then).
  bool OutOfSpace() const { return output_.OutOfSpace(); }

  // File mode: see DownloadToFile and ResumeDownloadToFile below.
  bool ToFile(const char* path, const char* url, bool resume);
  // File mode: see RangeDownloadToFile below.
  bool ToFileRange(const char* path, const char* url, int64_t offset, int64_t length);
  // Memory mode: see Request below.
  bool ToBuffer(const char* url);

 private:
  void SetUpHandle();
  long CurrentResponseCode() const;
  static size_t WriteCallback(char* data, size_t size, size_t count, void* self);
  static int ProgressCallback(void* self, double total, double now, double, double);

  long responseCode_ = 0;
  int curlResult_ = 0;
  bool post_ = false;
  std::string postBody_;
  std::unique_ptr<CurlEasy> easy_;
  long receiveBufferBytes_ = kLargeFileReceiveBytes;
  char errorBuffer_[256] = {};
  std::string range_;
  CriticalSection lock_;
  DownloadOutputFile output_;  // open in file mode only
  std::vector<char> buffer_;
  bool toBuffer_ = false;  // memory mode
  int64_t limit_ = 0;      // 0: no limit
  int64_t received_ = 0;
  int64_t reportedTotal_ = 0;
  int64_t reportedNow_ = 0;
  unsigned long elapsedMs_ = 0;
  std::atomic<bool> abortRequested_{false};
  bool stoppedInData_ = false;  // the data callback refused a block because of an abort
};

// File mode: writes the answer to url into path from its first byte (a
// partial file of an earlier attempt is overwritten and cut to the new size).
// False without a transfer when the file cannot be opened.
bool DownloadToFile(const char* path, Downloader* downloader, const char* url);

// File mode, continuing an earlier attempt: when path already holds N > 0
// bytes, asks for the range "N-" and appends the answer when the server sends
// 206; any other successful answer (200) rewrites the file from its first
// byte. Without a file, or an empty one, the same as DownloadToFile. In both
// modes an answer with status 300 or above leaves the file as it was.
bool ResumeDownloadToFile(const char* path, Downloader* downloader, const char* url);

// File mode, one range of a file: asks for "offset-(offset + length - 1)"
// and writes the answer into path from its first byte (a file there is
// overwritten). True only for an answer 206 (Partial Content): a server that
// ignores the range answers 200 with the whole file, which is not the range.
bool RangeDownloadToFile(const char* path, Downloader* downloader, const char* url, int64_t offset, int64_t length);

// Memory mode: fetches the first 204800 bytes of the answer (range
// "0-204799") into the downloader's buffer, allocated once and reused.
bool Request(Downloader* downloader, const char* url);
