#pragma once
// The reports a resource scan run by a benchmark posts to the engine's event
// queue, taken and deleted so the queue does not grow between runs.
#include <cstring>

#include "report/status_report.h"
#include "report/engine_event_queue.h"

namespace bench {

// Every report the scan posted, deleted; true when one was "updateend".
inline bool DrainScanReports() {
  bool ended = false;
  EngineEvent event;
  while (EngineEventQueue::Instance().TakeFront(&event)) {
    auto* record = static_cast<StatusReportRecord*>(event.pointer);
    if (event.id == kStatusReport && record) {
      ended = ended || std::strcmp(record->text, "updateend") == 0;
      delete record;
    }
  }
  return ended;
}

}  // namespace bench
