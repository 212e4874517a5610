/*
 * The process-wide event queue: worker threads Post under one critical section, the host reads
 * Count and TakeFront, and DiscardAll empties the queue when the engine stops. Status reports
 * travel as heap records in the event pointer; the queue frees them itself only when it discards
 * them.
 */
#include "report/engine_event_queue.h"

#include <cstring>

EngineEventQueue& EngineEventQueue::Instance() {
  // Made on the heap and never deleted, so it is never torn down during static destruction while a
  // thread may still post.
  static EngineEventQueue* queue = new EngineEventQueue();  // never destroyed
  return *queue;
}

void EngineEventQueue::Post(const EngineEvent& event) {
  CsLock lock(lock_);
  events_.push_back(event);
}

int EngineEventQueue::Count() {
  CsLock lock(lock_);
  return static_cast<int>(events_.size());
}

bool EngineEventQueue::TakeFront(EngineEvent* event) {
  CsLock lock(lock_);
  if (events_.empty()) return false;
  *event = events_.front();
  // The front is copied and popped under the same lock, so two takers never get the same event.
  events_.pop_front();
  return true;
}

int EngineEventQueue::DiscardAll() {
  std::deque<EngineEvent> discarded;
  {
    CsLock lock(lock_);
    // Swapping under the lock and freeing afterwards keeps the deletes outside the critical
    // section.
    discarded.swap(events_);
  }
  for (const EngineEvent& event : discarded) {
    // Report records belong to the queue; the pointer of ServerVersionReady
    // belongs to the server check's task.
    if (event.id == kStatusReport) delete static_cast<StatusReportRecord*>(event.pointer);
  }
  return static_cast<int>(discarded.size());
}

void PostStatusReport(HWND window, int code, const char* text, int value) {
  auto* record = new StatusReportRecord;
  // Zeroing first leaves text NUL-terminated, since strncpy copies at most kStatusTextSize - 1
  // bytes; a null text stays empty.
  std::memset(record, 0, sizeof *record);
  record->kind = kStatusReportKind;
  record->window = window;
  record->code = code;
  if (text) std::strncpy(record->text, text, kStatusTextSize - 1);
  record->value = value;
  // The record now belongs to whoever takes the event, or to DiscardAll.
  EngineEventQueue::Instance().Post({kStatusReport, record, 0});
}
