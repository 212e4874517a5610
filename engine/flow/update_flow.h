#pragma once
// The transitions of the update state machine (host thread only).
struct EngineContext;
struct StatusReportRecord;
class IStatus;

// Replaces the current state: Leave and Release of the old one, the new one
// made current, then its Enter, whose result is returned.
int ReplaceStatus(EngineContext* context, IStatus* next);

// Creates "./gameconfig.ini" if needed, reads CurVer, runs CInitStatus and
// enters CGetServerVerStatus.
void InitializeUpdate(EngineContext* context);

// The server check finished: download the patches, or check the game files
// when there is none (flag 1); idle (flag 0).
void OnServerVersionReady(EngineContext* context, void* report, int flag);

// Starts the game when the engine was given a parameter text: the
// single-instance mutex goes first (a new host may start while the game runs).
void StartGameOf(EngineContext* context);

// At every MsgHandle: starts the game whose start the end of the check of
// every game file held back, once the final text has been shown long enough.
void StartHeldGame(EngineContext* context);
inline constexpr unsigned long kCheckDoneTextMs = 1500;

// The transitions on the end markers "fileend", "unpatchend", "updateend"
// (compared case-insensitively with the whole text). Downloads and
// extraction alternate: "unpatchend" goes back to the download while the
// patch list has patches not yet downloaded, else to the resource check.
void OnStatusReportTransition(EngineContext* context, const StatusReportRecord& record);
