#pragma once
// Does the work of one download task: fetches the URL into "<target>.tmp"
// (or a temporary path of the caller's),
// checks it against the expected CRC-32, MD5 and SHA-256, and moves it into
// place.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "transfer/down_real.h"
#include "handles/win_handles.h"

constexpr int kDownStatusDone = 2;
constexpr int kDownStatusFailed = 3;

// Error codes of the log line "<temporary path> read failed error_code = <n>".
enum DownloadVerifyError {
  kVerifyCannotOpen = 1,  // the temporary file cannot be opened
  kVerifyCannotRead = 2,  // no memory for a block, or the file cannot be read to its end
  kVerifyCrcMismatch = 3,
  kVerifyMd5Mismatch = 4,
  kVerifyRenameFailed = 5,    // the target could not be replaced
  kVerifySha256Mismatch = 6,  // not the archive the signed release names
};

class DownloadDigest;

class CDownManager {
 public:
  // Called with (received, total, 0) during the transfer and once with
  // (received, total, kDownStatusDone or kDownStatusFailed) at the end.
  using ProgressCallback = void (*)(void* userData, CDownManager* manager, int64_t received, int64_t total,
                                    int finishedStatus);

  CDownManager() = default;
  ~CDownManager();  // aborts the running transfer
  CDownManager(const CDownManager&) = delete;
  CDownManager& operator=(const CDownManager&) = delete;

  // expectedCrc32 0 and an empty expectedMd5 skip those checks; the MD5 is
  // compared case-sensitively with 32 lower-case hexadecimal digits.
  void Setup(const char* url, const char* localPath, void* userData, ProgressCallback callback, uint32_t expectedCrc32,
             const char* expectedMd5);
  // After Setup: the SHA-256 (64 lower-case hexadecimal digits) the file must
  // have; empty = no SHA-256 check. A signed release lists one per archive.
  void SetExpectedSha256(const std::string& sha256) { expectedSha256_ = sha256; }
  // After Setup: the size the file must have, from a signed release; a
  // transfer that goes beyond it is cut at once and refused, so a mirror
  // cannot fill the disk (0 = no size listed).
  void SetExpectedSize(uint64_t size) { expectedSize_ = size; }
  // Continue a partial temporary file of an earlier attempt (set after Setup).
  void SetResume(bool resume) { resume_ = resume; }
  // Where the file is written until its check passes and it is moved to
  // its name (set after Setup; by default "<localPath>.tmp"). On the same
  // volume as the file: the move is a rename.
  void SetTemporaryPath(const char* path) { snprintf(temporaryPath_, sizeof temporaryPath_, "%s", path); }
  // Fetch only `length` bytes from `offset` (a range request, answered with
  // 206 or failed), not continued (set after Setup; length 0 = the whole file).
  void SetRange(int64_t offset, int64_t length) {
    rangeOffset_ = offset;
    rangeLength_ = length;
  }
  // The receive buffer of the transfer (downloader.h; set after Setup).
  void SetReceiveBufferBytes(long bytes) { receiveBufferBytes_ = bytes; }
  // The whole download; the thread of the task.
  void Run();
  // Ends the running transfer (any thread); also one that has not begun yet.
  void Abort();

  int Status() const { return status_; }
  // The failed transfer ended because the disk was full.
  bool OutOfSpace() const { return outOfSpace_; }
  const char* Url() const { return url_; }
  const char* LocalPath() const { return localPath_; }
  const char* TemporaryPath() const { return temporaryPath_; }
  // libcurl's current download speed of the running transfer (task's thread).
  double CurrentSpeed();

  // From the downloader's data callback.
  void OnTransferProgress(int64_t received, int64_t total);

 private:
  void Verify(DownloadDigest* digest);
  int CheckAndMove(DownloadDigest* digest);
  void Finish(int status);

  int status_ = 0;
  bool outOfSpace_ = false;
  char url_[2084] = {};
  char localPath_[260] = {};
  char temporaryPath_[260] = {};
  ProgressCallback callback_ = nullptr;
  void* userData_ = nullptr;
  uint32_t expectedCrc32_ = 0;
  std::string expectedMd5_;
  std::string expectedSha256_;
  uint64_t expectedSize_ = 0;
  bool tooLong_ = false;            // the transfer went beyond expectedSize_ and was cut
  CriticalSection downloaderLock_;  // the host thread aborts while the task's thread runs
  std::unique_ptr<CDownReal> downloader_;
  // Set by Abort (any thread); the checks of the file look at it per block.
  std::atomic<bool> aborted_{false};
  bool resume_ = false;
  int64_t rangeOffset_ = 0;
  int64_t rangeLength_ = 0;  // 0: the whole file
  long receiveBufferBytes_ = kLargeFileReceiveBytes;
};
