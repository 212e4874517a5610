/*
 * Win32 implementations of the critical section and event wrappers, plus the factory that
 * allocates them without throwing.
 */
#include "services/threads/sync_objects.h"

#include <new>

FCriticalSection::FCriticalSection() { InitializeCriticalSectionAndSpinCount(&section_, 4000); }

FCriticalSection::~FCriticalSection() { DeleteCriticalSection(&section_); }

void FCriticalSection::Lock() {
  if (!TryEnterCriticalSection(&section_)) EnterCriticalSection(&section_);
}

void FCriticalSection::Unlock() { LeaveCriticalSection(&section_); }

bool TEventWin::Create(bool manualReset, const wchar_t* name) {
  // The event starts unsignalled; with manualReset false, one successful Wait resets it.
  event_.reset(CreateEventW(nullptr, manualReset ? TRUE : FALSE, FALSE, name));
  return event_.valid();
}

void TEventWin::Trigger() { SetEvent(event_.get()); }

void TEventWin::Reset() { ResetEvent(event_.get()); }

void TEventWin::Pulse() { PulseEvent(event_.get()); }

bool TEventWin::Wait(DWORD milliseconds) { return WaitForSingleObject(event_.get(), milliseconds) == WAIT_OBJECT_0; }

void TEventWin::Lock() { Wait(INFINITE); }

// Unlock pulses the event, which releases only threads already waiting and leaves the event
// unsignalled.
void TEventWin::Unlock() { Pulse(); }

FCriticalSection* FSynchronizeFactoryWin::CreateCriticalSection() { return new (std::nothrow) FCriticalSection; }

TEvent* FSynchronizeFactoryWin::CreateEvent(bool manualReset, const wchar_t* name) {
  auto* event = new (std::nothrow) TEventWin;
  // An event whose handle cannot be created is deleted, so a non-null result always holds a
  // handle.
  if (event && !event->Create(manualReset, name)) {
    delete event;
    return nullptr;
  }
  return event;
}

void FSynchronizeFactoryWin::Destroy(Synchronize* object) { delete object; }
