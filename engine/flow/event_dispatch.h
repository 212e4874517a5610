#pragma once
struct EngineContext;
struct StatusReportRecord;

// MsgHandle: handles the events queued when the call began, on this thread.
// Events found while no context exists are removed and dropped.
void DispatchEngineEvents();

// The progress part of a StatusReport: text and fractions.
void ApplyProgress(EngineContext* context, const StatusReportRecord& record);
