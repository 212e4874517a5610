#include "task.h"

CTask::CTask() : stopEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

CTask::~CTask() { Stop(); }

bool CTask::Start() {
  ResetEvent(stopEvent_.Get());
  thread_.Reset(CreateThread(nullptr, 0, &CTask::ThreadEntry, this, 0, nullptr));
  return thread_.Valid();
}

void CTask::Stop() { StopThread(stopEvent_.Get(), &thread_); }

void CTask::StopThread(HANDLE stopEvent, ScopedHandle* thread) {
  if (!thread->Valid()) return;
  SetEvent(stopEvent);
  if (WaitForSingleObject(thread->Get(), kTaskStopWaitMs) != WAIT_OBJECT_0) {
    TerminateThread(thread->Get(), 1);
    WaitForSingleObject(thread->Get(), kTaskTerminateWaitMs);
  }
  thread->Reset();
}

DWORD WINAPI CTask::ThreadEntry(void* param) {
  if (!param) return 1;
  static_cast<CTask*>(param)->Run();
  return 0;
}
