#pragma once
// A task that downloads one file of the update on its own thread: into
// "<target>.tmp", checked against the expected CRC-32 / MD5 / SHA-256, then moved into
// place. Every report goes to the sink on the task's thread: kind 3 per block
// received, then exactly one of kind 4 (done) or 1 (failed).
#include <cstdint>
#include <memory>

#include "down_manager.h"
#include "download_report.h"
#include "download_sink.h"
#include "task.h"

class CTaskDownload : public CTask {
 public:
  // Paths and URLs longer than 259 characters are cut. sink may be null;
  // expectedCrc32 0 / empty expectedMd5 skip the checks; tag is returned by Tag().
  CTaskDownload(const char* url, const char* localPath, IDownloadSink* sink, uint32_t expectedCrc32,
                const char* expectedMd5, const char* tag);
  // Aborts the transfer, waits for the thread without limit, then destroys
  // the manager.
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

  void Run() override;  // the pause, Setup of the manager, then Transfer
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
  CDownManager* Manager() const { return manager_.get(); }

 private:
  static void OnManagerProgress(void* self, CDownManager* manager, int64_t received, int64_t total,
                                int finishedStatus);
  void WaitForRunToEnd();

  char localPath_[260] = {};
  char url_[260] = {};
  DownloadReport report_;
  IDownloadSink* sink_;
  std::unique_ptr<CDownManager> manager_;
  uint32_t expectedCrc32_;
  std::string expectedMd5_;
  std::string expectedSha256_;
  std::string tag_;
  DWORD startPauseMs_ = 0;
  bool resume_ = false;
  // Set when Run returns: lets the owner wait for the thread without limit
  // (the base class only waits a bounded time before terminating it).
  ScopedHandle runEnded_;
};
