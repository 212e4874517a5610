/*
 * Drains the engine event queue on the host thread and routes each event. Server-version events go
 * to the update flow; status reports update the progress fields first and then drive the state
 * transitions. Report records are heap objects that the handler deletes whether or not a context
 * or window exists.
 */
#include "flow/event_dispatch.h"

#include <windows.h>

#include "flow/engine_context.h"
#include "report/engine_event_queue.h"
#include "flow/host_window.h"
#include "flow/update_flow.h"
#include "report/progress_values.h"

namespace {

void HandleEvent(EngineContext* context, const EngineEvent& event) {
  // Only status reports carry a record to free; other event pointers are passed on, not deleted
  // here.
  auto* record = event.id == kStatusReport ? static_cast<StatusReportRecord*>(event.pointer) : nullptr;
  if (context && context->hostWindow) {
    if (event.id == kServerVersionReady) {
      OnServerVersionReady(context, event.pointer, event.value);
    } else if (record && record->kind == kStatusReportKind) {
      ApplyProgress(context, *record);
      OnStatusReportTransition(context, *record);
    }
  }
  delete record;  // the queue owns report records until they are handled
}

}  // namespace

void ApplyProgress(EngineContext* context, const StatusReportRecord& record) {
  if (record.code != kProgressMain && record.code != kProgressOverall) return;
  // An empty text keeps the previous line shown.
  if (record.text[0] != '\0') context->progressText = record.text;
  // A negative value updates the text only.
  if (record.value < 0) return;
  // A value of half kProgressWhole gives 0.5.
  const float fraction = static_cast<float>(record.value) / progress_values::kProgressWhole;
  if (record.code == kProgressMain) {
    context->primaryFraction = fraction;
    // The host window is repainted, without erasing, once the main progress is complete.
    if (fraction >= 1.0f) InvalidateHostWindow(context->hostWindow, false);
  } else {
    context->secondaryFraction = fraction;
  }
}

void DispatchEngineEvents(EngineContext* (*currentContext)()) {
  EngineEventQueue& queue = EngineEventQueue::Instance();
  // The count is taken once, so events queued while handling wait for the next call; a failed
  // TakeFront ends the pass early.
  const int count = queue.Count();
  for (int i = 0; i < count; ++i) {
    EngineEvent event;
    if (!queue.TakeFront(&event)) break;
    // The context is asked for anew for each event, so an event handled after the context is gone
    // sees null and its record is still freed.
    HandleEvent(currentContext(), event);
  }
}
