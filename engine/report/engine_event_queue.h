#pragma once
// The one channel from the engine's worker threads to the host thread.
#include <deque>

#include "report/status_report.h"
#include "handles/win_handles.h"

struct EngineEvent {
  int id = 0;
  void* pointer = nullptr;
  int value = 0;
};

// Process-wide FIFO guarded by one critical section. Created on first use
// and never destroyed. It outlives GameStop, but what a stopped engine left
// in it is discarded (see DiscardAll): a later engine of the same process
// never handles the events of an earlier one.
class EngineEventQueue {
 public:
  static EngineEventQueue& Instance();

  void Post(const EngineEvent& event);
  int Count();
  // Takes the front entry; false when the queue is empty.
  bool TakeFront(EngineEvent* event);
  // Removes every entry unhandled, freeing the report records the queue
  // owns; returns how many there were.
  int DiscardAll();

 private:
  EngineEventQueue() = default;
  CriticalSection lock_;
  std::deque<EngineEvent> events_;
};

// Appends a StatusReport for the given window (any thread).
void PostStatusReport(HWND window, int code, const char* text, int value);
