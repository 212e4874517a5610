#include "task.h"

CTask::CTask() : stopEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

CTask::~CTask() { Stop(); }

bool CTask::Start() {
  ResetEvent(stopEvent_.get());
  thread_.reset(CreateThread(nullptr, 0, &CTask::ThreadEntry, this, 0, nullptr));
  return thread_.valid();
}

void CTask::Stop() { StopThread(stopEvent_.get(), &thread_); }

void CTask::StopThread(HANDLE stopEvent, ScopedHandle* thread) {
  if (!thread->valid()) return;
  SetEvent(stopEvent);
  if (WaitForSingleObject(thread->get(), kTaskStopWaitMs) != WAIT_OBJECT_0) {
    TerminateThread(thread->get(), 1);
    WaitForSingleObject(thread->get(), kTaskTerminateWaitMs);
  }
  thread->reset();
}

DWORD WINAPI CTask::ThreadEntry(void* param) {
  if (!param) return 1;
  static_cast<CTask*>(param)->Run();
  return 0;
}
