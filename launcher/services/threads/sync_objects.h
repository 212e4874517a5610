#pragma once
#include <windows.h>

#include "handles/win_handles.h"

// Lockable objects of the launcher and the factory that makes them.

class Synchronize {
 public:
  virtual ~Synchronize() = default;
};

// A Win32 critical section with spin count 4000; Lock first tries to enter
// without blocking and then waits.
class FCriticalSection : public Synchronize {
 public:
  FCriticalSection();
  ~FCriticalSection() override;
  FCriticalSection(const FCriticalSection&) = delete;
  FCriticalSection& operator=(const FCriticalSection&) = delete;

  void Lock();
  void Unlock();

 private:
  CRITICAL_SECTION section_;
};

// Holds a critical section for the lifetime of the scope.
class ScopedLock {
 public:
  explicit ScopedLock(FCriticalSection* section) : section_(section) { section_->Lock(); }
  ~ScopedLock() { section_->Unlock(); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  FCriticalSection* section_;
};

class TEvent : public Synchronize {
 public:
  // True when the event exists.
  virtual bool Create(bool manualReset, const wchar_t* name) = 0;
  virtual void Trigger() = 0;
  virtual void Reset() = 0;
  virtual void Pulse() = 0;
  // True only when the event was signalled within the time.
  virtual bool Wait(DWORD milliseconds) = 0;
  virtual void Lock() = 0;    // wait without time limit
  virtual void Unlock() = 0;  // pulse
};

class TEventWin : public TEvent {
 public:
  TEventWin() = default;
  TEventWin(const TEventWin&) = delete;
  TEventWin& operator=(const TEventWin&) = delete;

  bool Create(bool manualReset, const wchar_t* name) override;
  void Trigger() override;
  void Reset() override;
  void Pulse() override;
  bool Wait(DWORD milliseconds) override;
  void Lock() override;
  void Unlock() override;

 private:
  ScopedHandle event_;
};

class SynchronizeFactory {
 public:
  virtual ~SynchronizeFactory() = default;
  // Null when the object cannot be made.
  virtual FCriticalSection* CreateCriticalSection() = 0;
  virtual TEvent* CreateEvent(bool manualReset, const wchar_t* name) = 0;
  // Deletes the object through its virtual destructor; null is ignored.
  virtual void Destroy(Synchronize* object) = 0;
};

class FSynchronizeFactoryWin : public SynchronizeFactory {
 public:
  FCriticalSection* CreateCriticalSection() override;
  TEvent* CreateEvent(bool manualReset, const wchar_t* name) override;
  void Destroy(Synchronize* object) override;
};
