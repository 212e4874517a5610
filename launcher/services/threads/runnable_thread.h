#pragma once
#include <windows.h>

#include "handles/win_handles.h"

// The body of a runnable thread.
class Runnable {
 public:
  // 1 to go on to Work.
  virtual int Prepare() = 0;
  // The result becomes the thread's exit code.
  virtual DWORD Work() = 0;
  // Asks Work to return soon (called by Kill, on the killing thread).
  virtual void RequestStop() = 0;
  // Called after Work.
  virtual void Finish() = 0;
  virtual ~Runnable() = default;
};

// Thread priorities: 0 normal, 1 above normal, 2 below normal.
enum RunnablePriority { kPriorityNormal = 0, kPriorityAboveNormal = 1, kPriorityBelowNormal = 2 };

class FRunnableThread {
 public:
  virtual ~FRunnableThread() = default;
  virtual void SetPriority(int priority) = 0;
  virtual void SetIdealProcessor(DWORD processor) = 0;
  // 1 suspends, anything else resumes.
  virtual void Suspend(int suspend) = 0;
  // Asks the runnable to stop and, with wait set, waits up to the time; a
  // thread still running then is terminated. True when it ended in time.
  virtual bool Kill(bool wait, DWORD milliseconds) = 0;
  virtual void WaitForCompletion() = 0;
  virtual DWORD GetThreadId() const = 0;
};

class FRunnableThreadWin : public FRunnableThread {
 public:
  FRunnableThreadWin() = default;
  FRunnableThreadWin(const FRunnableThreadWin&) = delete;
  FRunnableThreadWin& operator=(const FRunnableThreadWin&) = delete;

  // Starts the thread (see FThreadFactoryWin::CreateThread); false when it
  // could not start.
  bool Start(Runnable* runnable, const wchar_t* name, bool deleteSelf, bool deleteRunnable, unsigned stackSize,
             int priority);

  void SetPriority(int priority) override;
  void SetIdealProcessor(DWORD processor) override;
  void Suspend(int suspend) override;
  bool Kill(bool wait, DWORD milliseconds) override;
  void WaitForCompletion() override;
  DWORD GetThreadId() const override { return threadId_; }

 private:
  static unsigned __stdcall ThreadMain(void* self);
  DWORD Run();

  ScopedHandle thread_;
  Runnable* runnable_ = nullptr;
  bool deleteSelf_ = false;
  bool deleteRunnable_ = false;
  int priority_ = kPriorityNormal;
  DWORD threadId_ = 0;
};

class FThreadFactory {
 public:
  virtual ~FThreadFactory() = default;
  // Null when the thread cannot start (the runnable is then deleted when
  // deleteRunnable is set).
  virtual FRunnableThread* CreateThread(Runnable* runnable, const wchar_t* name, bool deleteSelf, bool deleteRunnable,
                                        unsigned stackSize, int priority) = 0;
  virtual void Destroy(FRunnableThread* thread) = 0;
};

class FThreadFactoryWin : public FThreadFactory {
 public:
  FRunnableThread* CreateThread(Runnable* runnable, const wchar_t* name, bool deleteSelf, bool deleteRunnable,
                                unsigned stackSize, int priority) override;
  void Destroy(FRunnableThread* thread) override;
};
