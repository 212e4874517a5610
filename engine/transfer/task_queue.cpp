#include "transfer/task_queue.h"

namespace {

void ReleaseRequest(CTaskExecute* request) { request->Release(); }

}  // namespace

CTaskQueue::~CTaskQueue() {
  Stop();
  CsLock lock(lock_);
  for (CTaskExecute* request : requests_) request->Release();
  requests_.clear();
}

bool CTaskQueue::StartWorker() {
  if (worker_.valid()) return true;
  ResetEvent(StopEvent());
  worker_.reset(CreateThread(nullptr, 0, &CTask::ThreadEntry, this, 0, nullptr));
  return worker_.valid();
}

void CTaskQueue::Run() {
  for (;;) {
    RequestRef request;
    {
      CsLock lock(lock_);
      // Checked under the lock Stop takes to find the running request: either
      // Stop sees this request and aborts it, or the worker sees the stop.
      if (StopRequested()) return;
      if (!requests_.empty()) {
        current_ = RequestRef(requests_.front(), &ReleaseRequest);
        requests_.pop_front();
        request = current_;
      }
    }
    if (request) {
      request->Execute();
      {
        CsLock lock(lock_);
        current_.reset();
      }
      request.reset();  // released here, unless a Stop still aborts it
    }
    if (WaitForSingleObject(StopEvent(), kTaskQueuePollMs) == WAIT_OBJECT_0) return;
  }
}

void CTaskQueue::Enqueue(CTaskExecute* request) {
  if (!request) return;
  CsLock lock(lock_);
  requests_.push_back(request);
}

bool CTaskQueue::Stop() {
  SetEvent(StopEvent());  // the worker takes no further request
  RequestRef running;
  {
    CsLock lock(lock_);
    running = current_;
  }
  if (running) running->Abort();  // outside the lock: Abort may take the request's own lock
  running.reset();
  const bool ended = StopThread(StopEvent(), &worker_);
  if (!ended) {
    // A terminated worker may have left its request half way (inside
    // libcurl): it is abandoned rather than destroyed.
    CsLock lock(lock_);
    static_cast<void>(new RequestRef(std::move(current_)));
  }
  return ended;
}

bool CTaskQueue::Drain(DWORD limitMs) {
  const DWORD kPollMs = 10;
  for (DWORD waited = 0;; waited += kPollMs) {
    {
      CsLock lock(lock_);
      if (requests_.empty() && current_ == nullptr) return true;
    }
    if (!worker_.valid() || waited >= limitMs) return false;
    Sleep(kPollMs);
  }
}

int CTaskQueue::PendingCount() {
  CsLock lock(lock_);
  return static_cast<int>(requests_.size());
}
