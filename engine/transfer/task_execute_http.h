#pragma once
// A queued request of the statistics queue: one HTTP POST (or GET) into
// memory whose answer is not examined; failures are not reported.
#include <memory>
#include <string>

#include "transfer/downloader.h"
#include "transfer/task_execute.h"
#include "handles/win_handles.h"

class CTaskExecuteHttp : public CTaskExecute {
 public:
  CTaskExecuteHttp(void* owner, const char* url) : owner_(owner), url_(url ? url : "") {}
  ~CTaskExecuteHttp() override = default;

  void SetPost(bool post, const std::string& body) {
    post_ = post;
    postBody_ = body;
  }

  void Execute() override;  // makes the downloader on first use, then Request
  // From the queue's Stop, on another thread; also when it comes before
  // Execute has made its downloader (the transfer then ends at once).
  void Abort() override;

  void* Owner() const { return owner_; }

 private:
  void* owner_;
  bool post_ = false;
  std::string postBody_;
  CriticalSection downloaderLock_;  // Abort may come while Execute makes the downloader
  std::unique_ptr<Downloader> downloader_;
  bool aborted_ = false;  // guarded by downloaderLock_
  std::string url_;
};
