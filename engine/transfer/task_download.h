#pragma once
// A task that downloads one file of the update on its own thread: into
// "<target>.tmp", checked against the expected CRC-32 / MD5 / SHA-256, then moved into
// place. Every report goes to the sink on the task's thread: kind 3 per block
// received, then exactly one of kind 4 (done) or 1 (failed).
#include <cstdint>
#include <memory>

#include "transfer/curl_global.h"
#include "transfer/down_manager.h"
#include "transfer/download_report.h"
#include "transfer/download_sink.h"
#include "transfer/task.h"

class CTaskDownload : public CTask {
 public:
  // Paths and URLs longer than 259 characters are cut. sink may be null;
  // expectedCrc32 0 / empty expectedMd5 skip the checks; tag is returned by Tag().
  CTaskDownload(const char* url, const char* localPath, IDownloadSink* sink, uint32_t expectedCrc32,
                const char* expectedMd5, const char* tag);
  // Aborts the transfer, waits for the thread without limit, then destroys
  // the manager. The transfer and the reads of the file for its checks look
  // at the abort once per block, so the wait ends within a block, however
  // large the file.
  ~CTaskDownload() override;

  // Before Start: wait this long before the transfer (a retry's pause). A
  // stop or abort ends the pause at once; the task then reports a failure
  // without a transfer.
  void SetStartPause(DWORD pauseMs) { startPauseMs_ = pauseMs; }
  // Before Start: continue a partial "<target>.tmp" of an earlier attempt
  // instead of fetching the file from its first byte (see
  // ResumeDownloadToFile). Only for files with an expected CRC-32: the check
  // of the whole file is what catches a server whose file changed meanwhile.
  void SetResume(bool resume) { resume_ = resume; }
  // Before Start: the SHA-256 the file must have (64 lower-case hexadecimal
  // digits, from a signed release); a mismatch is a verification failure.
  void SetExpectedSha256(const std::string& sha256) { expectedSha256_ = sha256; }
  // Before Start: the size the file must not exceed (from a signed release;
  // 0 = none listed); a longer transfer is cut and refused.
  void SetExpectedSize(uint64_t size) { expectedSize_ = size; }
  // Before Start: the receive buffer of this task's transfers, the files
  // given by ContinueWith included (downloader.h).
  void SetReceiveBufferBytes(long bytes) { receiveBufferBytes_ = bytes; }
  // Before Start: each file of this task, those given by ContinueWith
  // included, is written under a name of its own in `folder` (ending in a
  // separator, on the target's volume; "<folder>fetch-<n>.tmp") instead of
  // "<target>.tmp" beside it, then moved to its name. Not with SetResume.
  void SetTemporaryFolder(const std::string& folder) { temporaryFolder_ = folder; }

  // The pause, Setup of the manager, then Transfer; then each file given by
  // ContinueWith meanwhile, the same way on the same thread.
  void Run() override;
  // From the sink's final report (done or failed) of the current file, on
  // the task's thread: the task fetches this file next, with a fresh manager
  // and no pause, instead of the owner creating a task and a thread for it.
  // Every file gets its own reports, ending in exactly one done or failed; a
  // stop or abort that comes first ends the task, and the file is reported
  // failed without a transfer. Arguments as the constructor's.
  void ContinueWith(const char* url, const char* localPath, uint32_t expectedCrc32, const char* expectedMd5,
                    const char* tag);
  // Aborts, waits for the thread without limit and closes it, and starts
  // over with a fresh manager (Start may follow).
  virtual void Reset();
  virtual void Transfer();
  // Ends the running transfer (any thread).
  virtual void Abort();

  const char* Url() const { return url_; }
  const char* LocalPath() const { return localPath_; }
  const std::string& Tag() const { return tag_; }
  const DownloadReport& Report() const { return report_; }

 private:
  static void OnManagerProgress(void* self, CDownManager* manager, int64_t received, int64_t total, int finishedStatus);
  void WaitForRunToEnd();
  void RunOne();
  // Takes the file given by ContinueWith, if any: false when there is none.
  bool TakeNext();

  struct NextFile {
    std::string url;
    std::string localPath;
    uint32_t expectedCrc32 = 0;
    std::string expectedMd5;
    std::string tag;
  };

  char localPath_[260] = {};
  char url_[260] = {};
  DownloadReport report_;
  IDownloadSink* sink_;
  // Keeps the connection cache between this task's files (declared before
  // the manager, so it outlives the manager's downloader).
  CurlGlobalUse curlInUse_;
  CriticalSection managerLock_;  // Abort (any thread) against the switch to the next file
  std::unique_ptr<CDownManager> manager_;
  std::unique_ptr<NextFile> next_;  // task's thread only
  uint32_t expectedCrc32_;
  std::string expectedMd5_;
  std::string expectedSha256_;
  uint64_t expectedSize_ = 0;
  std::string tag_;
  DWORD startPauseMs_ = 0;
  bool resume_ = false;
  long receiveBufferBytes_ = kLargeFileReceiveBytes;
  std::string temporaryFolder_;  // empty: "<target>.tmp"
  // Set when Run returns: lets the owner wait for the thread without limit
  // (the base class only waits a bounded time before terminating it).
  ScopedHandle runEnded_;
};
