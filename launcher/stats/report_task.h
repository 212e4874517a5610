#pragma once
// One launcher event record in flight: posted on the statistics pool's
// worker, then handed back to the report manager for reuse.
#include <functional>
#include <string>

#include "services/threads/queued_work.h"

class FQueuedThreadPool;

class ReportTask : public FQueuedWork {
 public:
  // Called on the worker by Complete to put the task back on the free list.
  using ReturnToFree = std::function<void(ReportTask*)>;

  explicit ReportTask(ReturnToFree returnToFree) : returnToFree_(std::move(returnToFree)) {}

  void Prepare(std::string url, std::string body, FQueuedThreadPool* pool);

  // Posts the body to the URL (nothing when the URL is empty); the response
  // and any failure are ignored. Once the launcher's transfers are cancelled
  // (services/net/transfer_cancellation.h) the post ends, or is never made.
  void Execute() override;
  void Discard() override {}
  void Complete() override;

  bool done() const { return done_; }
  const char* error() const { return error_; }

 private:
  std::string url_;
  std::string body_;
  bool done_ = false;
  FQueuedThreadPool* pool_ = nullptr;
  char error_[256] = {};
  ReturnToFree returnToFree_;
};
