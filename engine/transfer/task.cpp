/*
 * Runs a task's Run on a thread of its own, stopped through a manual-reset event that Run can wait
 * on or poll.
 */
#include "transfer/task.h"

CTask::CTask() : stopEvent_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

CTask::~CTask() { Stop(); }

bool CTask::Start() {
  // The event stays signalled after an earlier Stop; without this reset, a restarted Run would see
  // a stop at once.
  ResetEvent(stopEvent_.get());
  thread_.reset(CreateThread(nullptr, 0, &CTask::ThreadEntry, this, 0, nullptr));
  return thread_.valid();
}

bool CTask::Stop() { return StopThread(stopEvent_.get(), &thread_); }

bool CTask::StopThread(HANDLE stopEvent, ScopedHandle* thread) {
  if (!thread->valid()) return true;
  SetEvent(stopEvent);
  const bool ended = WaitForSingleObject(thread->get(), kTaskStopWaitMs) == WAIT_OBJECT_0;
  if (!ended) {
    TerminateThread(thread->get(), 1);
    WaitForSingleObject(thread->get(), kTaskTerminateWaitMs);
  }
  thread->reset();
  return ended;
}

DWORD WINAPI CTask::ThreadEntry(void* param) {
  if (!param) return 1;
  static_cast<CTask*>(param)->Run();
  return 0;
}
