#include "services/threads/runnable_thread.h"

#include <process.h>

#include <cstdio>

#include "services/threads/thread_globals.h"
#include "services/threads/thread_naming.h"

namespace {

int Win32Priority(int priority) {
  switch (priority) {
    case kPriorityAboveNormal:
      return THREAD_PRIORITY_ABOVE_NORMAL;
    case kPriorityBelowNormal:
      return THREAD_PRIORITY_BELOW_NORMAL;
    default:
      return THREAD_PRIORITY_NORMAL;
  }
}

void DestroyThreadObject(FRunnableThread* thread) {
  if (GThreadFactory) {
    GThreadFactory->Destroy(thread);
  } else {
    delete thread;
  }
}

}  // namespace

bool FRunnableThreadWin::Start(Runnable* runnable, const wchar_t* name, bool deleteSelf, bool deleteRunnable,
                               unsigned stackSize, int priority) {
  runnable_ = runnable;
  deleteSelf_ = deleteSelf;
  deleteRunnable_ = deleteRunnable;
  priority_ = priority;  // only recorded; SetPriority applies a change
  // Started suspended and resumed only after it is named: a delete-self thread
  // may otherwise end and delete this object before the name is given.
  unsigned id = 0;
  thread_.reset(reinterpret_cast<HANDLE>(_beginthreadex(nullptr, stackSize, &ThreadMain, this, CREATE_SUSPENDED, &id)));
  if (!thread_) return false;
  threadId_ = id;
  NameThreadForDebugger(thread_.get(), name);
  ResumeThread(thread_.get());
  return true;
}

unsigned __stdcall FRunnableThreadWin::ThreadMain(void* self) { return static_cast<FRunnableThreadWin*>(self)->Run(); }

DWORD FRunnableThreadWin::Run() {
  DWORD exitCode = 1;
  if (runnable_->Prepare() == 1) {
    exitCode = runnable_->Work();
    runnable_->Finish();
  }
  if (deleteRunnable_) {
    delete runnable_;
    runnable_ = nullptr;
  }
  if (deleteSelf_) {
    DestroyThreadObject(this);  // closes the thread's handle
  }
  return exitCode;
}

void FRunnableThreadWin::SetPriority(int priority) {
  if (priority == priority_) return;
  priority_ = priority;
  SetThreadPriority(thread_.get(), Win32Priority(priority));
}

void FRunnableThreadWin::SetIdealProcessor(DWORD processor) { SetThreadIdealProcessor(thread_.get(), processor); }

void FRunnableThreadWin::Suspend(int suspend) {
  if (suspend == 1) {
    SuspendThread(thread_.get());
  } else {
    ResumeThread(thread_.get());
  }
}

// Kill is the owner's way to end a thread it owns, so it is for threads made
// without delete-self (a delete-self thread owns and deletes itself). The
// thread body deletes its runnable (when asked to) once it reaches its end;
// Kill deletes it only for a thread it had to terminate, so the runnable is
// never deleted twice.
bool FRunnableThreadWin::Kill(bool wait, DWORD milliseconds) {
  if (runnable_) runnable_->RequestStop();
  bool ended = true;
  if (wait && thread_ && WaitForSingleObject(thread_.get(), milliseconds) == WAIT_TIMEOUT) {
    TerminateThread(thread_.get(), static_cast<DWORD>(-1));
    std::printf("Thread %p still alive. Kill failed: Aborting.\n", static_cast<void*>(thread_.get()));
    std::fflush(stdout);
    ended = false;
  }
  thread_.reset();
  if (!ended && deleteRunnable_) {
    delete runnable_;
    runnable_ = nullptr;
  }
  return ended;
}

void FRunnableThreadWin::WaitForCompletion() {
  if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
}

FRunnableThread* FThreadFactoryWin::CreateThread(Runnable* runnable, const wchar_t* name, bool deleteSelf,
                                                 bool deleteRunnable, unsigned stackSize, int priority) {
  auto* thread = new FRunnableThreadWin;
  if (!thread->Start(runnable, name, deleteSelf, deleteRunnable, stackSize, priority)) {
    if (deleteRunnable) delete runnable;
    Destroy(thread);
    return nullptr;
  }
  return thread;
}

void FThreadFactoryWin::Destroy(FRunnableThread* thread) { delete thread; }
