#pragma once
// A task: an object with its own thread. Owners create, start and destroy it;
// results travel through sinks and the engine event queue, never the task.
#include <windows.h>

#include "handles/win_handles.h"

constexpr DWORD kTaskStopWaitMs = 3000;      // a stopping thread gets this long
constexpr DWORD kTaskTerminateWaitMs = 200;  // then is terminated and waited for again

class CTask {
 public:
  CTask();
  virtual ~CTask();  // Stop, then the stop event is closed
  virtual void Run() {}

  CTask(const CTask&) = delete;
  CTask& operator=(const CTask&) = delete;

  // Resets the stop event and creates the thread running ThreadEntry(this).
  bool Start();
  // Signals the stop event, waits kTaskStopWaitMs for the thread, terminates
  // it (exit code 1) if it still runs and waits kTaskTerminateWaitMs more.
  // Nothing when never started. False when the thread had to be terminated.
  bool Stop();

  // Thread body: 1 for a null parameter, else Run and 0.
  static DWORD WINAPI ThreadEntry(void* param);

  HANDLE StopEvent() const { return stopEvent_.get(); }
  bool StopRequested() const { return WaitForSingleObject(stopEvent_.get(), 0) == WAIT_OBJECT_0; }
  bool HasThread() const { return thread_.valid(); }

 protected:
  // Stops any thread the same way (used by the queue for its own worker).
  static bool StopThread(HANDLE stopEvent, ScopedHandle* thread);

 private:
  ScopedHandle stopEvent_;
  ScopedHandle thread_;
};
