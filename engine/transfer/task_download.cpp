#include "transfer/task_download.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace {

// The next name of a temporary file in a task's temporary folder: unique in
// the process (one engine at a time works in a game folder).
std::string NextTemporaryName(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  return folder + "fetch-" + std::to_string(counter++) + ".tmp";
}

}  // namespace

CTaskDownload::CTaskDownload(const char* url, const char* localPath, IDownloadSink* sink, uint32_t expectedCrc32,
                             const char* expectedMd5, const char* tag)
    : sink_(sink),
      manager_(std::make_unique<CDownManager>()),
      expectedCrc32_(expectedCrc32),
      expectedMd5_(expectedMd5 ? expectedMd5 : ""),
      tag_(tag ? tag : ""),
      runEnded_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
  snprintf(url_, sizeof url_, "%s", url ? url : "");
  snprintf(localPath_, sizeof localPath_, "%s", localPath ? localPath : "");
}

CTaskDownload::~CTaskDownload() {
  Abort();
  WaitForRunToEnd();
  manager_.reset();  // aborts its downloader again
}

void CTaskDownload::Run() {
  do {
    RunOne();
  } while (TakeNext());
  SetEvent(runEnded_.get());
}

void CTaskDownload::RunOne() {
  if (startPauseMs_ > 0 && WaitForSingleObject(StopEvent(), startPauseMs_) == WAIT_OBJECT_0) {
    // Stopped while pausing: no transfer, and the one report is a failure.
    OnManagerProgress(this, manager_.get(), 0, 1, kDownStatusFailed);
  } else {
    manager_->Setup(url_, localPath_, this, &CTaskDownload::OnManagerProgress, expectedCrc32_, expectedMd5_.c_str());
    manager_->SetExpectedSha256(expectedSha256_);
    manager_->SetExpectedSize(expectedSize_);
    manager_->SetResume(resume_);
    manager_->SetReceiveBufferBytes(receiveBufferBytes_);
    if (!temporaryFolder_.empty()) manager_->SetTemporaryPath(NextTemporaryName(temporaryFolder_).c_str());
    Transfer();
  }
}

void CTaskDownload::ContinueWith(const char* url, const char* localPath, uint32_t expectedCrc32,
                                 const char* expectedMd5, const char* tag) {
  next_ = std::make_unique<NextFile>(NextFile{url ? url : "", localPath ? localPath : "", expectedCrc32,
                                              expectedMd5 ? expectedMd5 : "", tag ? tag : ""});
}

bool CTaskDownload::TakeNext() {
  if (!next_) return false;
  const std::unique_ptr<NextFile> next = std::move(next_);
  snprintf(url_, sizeof url_, "%s", next->url.c_str());
  snprintf(localPath_, sizeof localPath_, "%s", next->localPath.c_str());
  expectedCrc32_ = next->expectedCrc32;
  expectedMd5_ = next->expectedMd5;
  expectedSha256_.clear();  // a SHA-256 names one archive of a signed release, never the next file
  expectedSize_ = 0;        // so does a size
  tag_ = next->tag;
  report_ = DownloadReport();
  startPauseMs_ = 0;
  resume_ = false;
  bool stopped = false;
  {
    // Abort signals the stop event before it takes this lock: either it finds
    // the new manager and aborts it, or the stop is seen here.
    CsLock hold(managerLock_);
    manager_ = std::make_unique<CDownManager>();
    stopped = StopRequested();
  }
  if (stopped) {
    OnManagerProgress(this, manager_.get(), 0, 1, kDownStatusFailed);
    return false;
  }
  return true;
}

void CTaskDownload::Transfer() { manager_->Run(); }

void CTaskDownload::Abort() {
  SetEvent(StopEvent());  // ends a retry's pause, and the files given by ContinueWith
  CsLock hold(managerLock_);
  if (manager_) manager_->Abort();
}

void CTaskDownload::Reset() {
  Abort();
  WaitForRunToEnd();
  CsLock hold(managerLock_);
  manager_ = std::make_unique<CDownManager>();
}

void CTaskDownload::WaitForRunToEnd() {
  if (!HasThread()) return;
  WaitForSingleObject(runEnded_.get(), INFINITE);
  Stop();  // the thread is leaving Run: it ends at once, and the handle is closed
  ResetEvent(runEnded_.get());
}

void CTaskDownload::OnManagerProgress(void* self, CDownManager* manager, int64_t received, int64_t total,
                                      int finishedStatus) {
  CTaskDownload* task = static_cast<CTaskDownload*>(self);
  DownloadReport& report = task->report_;
  if (finishedStatus == 0) {
    report.total = total;
    if (received != 0) {
      report.received = received;
      report.speed = static_cast<int32_t>(manager->CurrentSpeed());
      report.kind = kDownloadProgress;
    } else {
      report.received = 0;
      report.kind = kDownloadStarted;
    }
  } else if (finishedStatus == kDownStatusDone) {
    report.total = total;
    report.kind = kDownloadDone;
  } else {
    report.kind = kDownloadFailed;
    report.outOfSpace = manager->OutOfSpace();
  }
  if (task->sink_) task->sink_->OnDownloadEvent(&report, task);
}
