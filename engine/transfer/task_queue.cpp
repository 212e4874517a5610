#include "task_queue.h"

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
    {
      CsLock lock(lock_);
      if (!requests_.empty()) {
        current_ = requests_.front();
        requests_.pop_front();
      }
    }
    if (CTaskExecute* request = current_) {
      request->Execute();
      request->Release();
      current_ = nullptr;
    }
    if (WaitForSingleObject(StopEvent(), kTaskQueuePollMs) == WAIT_OBJECT_0) return;
  }
}

void CTaskQueue::Enqueue(CTaskExecute* request) {
  if (!request) return;
  CsLock lock(lock_);
  requests_.push_back(request);
}

void CTaskQueue::Stop() {
  if (CTaskExecute* request = current_) request->Abort();
  StopThread(StopEvent(), &worker_);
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
