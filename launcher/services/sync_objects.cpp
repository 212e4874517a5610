/*
 * Windows versions of the launcher's lock and event: a critical section with a spin count of 4000,
 * and an owned event handle that Lock waits on and Unlock pulses. The factory allocates both
 * without throwing and returns null on failure.
 */
#include "services/sync_objects.h"

#include <new>

FCriticalSection::FCriticalSection() { InitializeCriticalSectionAndSpinCount(&section_, 4000); }

FCriticalSection::~FCriticalSection() { DeleteCriticalSection(&section_); }

void FCriticalSection::Lock() {
  // Tries first without blocking, then waits; either way the caller holds the section on return.
  if (!TryEnterCriticalSection(&section_)) EnterCriticalSection(&section_);
}

void FCriticalSection::Unlock() { LeaveCriticalSection(&section_); }

TEventWin::~TEventWin() {
  if (event_) CloseHandle(event_);
}

bool TEventWin::Create(bool manualReset, const wchar_t* name) {
  // Calling Create again closes the earlier handle first.
  if (event_) CloseHandle(event_);
  event_ = CreateEventW(nullptr, manualReset ? TRUE : FALSE, FALSE, name);
  return event_ != nullptr;
}

void TEventWin::Trigger() { SetEvent(event_); }

void TEventWin::Reset() { ResetEvent(event_); }

void TEventWin::Pulse() { PulseEvent(event_); }

bool TEventWin::Wait(DWORD milliseconds) { return WaitForSingleObject(event_, milliseconds) == WAIT_OBJECT_0; }

void TEventWin::Lock() { Wait(INFINITE); }

void TEventWin::Unlock() { Pulse(); }

FCriticalSection* FSynchronizeFactoryWin::CreateCriticalSection() { return new (std::nothrow) FCriticalSection; }

TEvent* FSynchronizeFactoryWin::CreateEvent(bool manualReset, const wchar_t* name) {
  auto* event = new (std::nothrow) TEventWin;
  if (event && !event->Create(manualReset, name)) {
    delete event;
    return nullptr;
  }
  return event;
}

void FSynchronizeFactoryWin::Destroy(Synchronize* object) { delete object; }
