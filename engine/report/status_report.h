#pragma once
// The records that worker threads post to the host thread.
#include <windows.h>

enum EngineEventId : int {
  kServerVersionReady = 2524,  // pointer: the server check's download report; int: a ServerVersionOutcome
  kStatusReport = 2525,        // pointer: a heap StatusReportRecord; int: 0
};

// The int of kServerVersionReady.
enum ServerVersionOutcome : int {
  kServerVersionIdle = 0,   // no update: the engine waits
  kServerVersionTaken = 1,  // the patch list is read: download, or check the game files
  // With a release key: every mirror served a signed release older than the
  // installed game (or failed); nothing is changed, the installed game starts.
  kServerVersionKeepInstalled = 2,
};

enum StatusReportCode : int {
  kProgressMain = 1011,     // sets the primary fraction
  kProgressOverall = 1012,  // sets the secondary fraction
};

constexpr int kStatusReportKind = 2;
constexpr int kStatusTextSize = 128;

// Zero-filled before use; the text is cut to 127 bytes; value is a fraction
// in 1/10000, a negative value leaves the fraction unchanged.
struct StatusReportRecord {
  int kind;
  HWND window;
  int code;
  char text[kStatusTextSize];
  int value;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(StatusReportRecord) == 144, "the report record is 144 bytes on i686");
#endif
