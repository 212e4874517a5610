#pragma once
struct EngineContext;
struct StatusReportRecord;

// MsgHandle: handles the events queued when the call began, on this thread,
// each with the context currentContext() gives at its turn. Events found
// while no context exists are removed and dropped.
void DispatchEngineEvents(EngineContext* (*currentContext)());

// The progress part of a StatusReport: text and fractions.
void ApplyProgress(EngineContext* context, const StatusReportRecord& record);
