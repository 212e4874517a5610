#pragma once
#include "status/i_status.h"

// Idle after a ServerVersionReady with flag 0.
class CWaitingStatus : public CStatusBase {
 public:
  explicit CWaitingStatus(HWND hostWindow) : CStatusBase(hostWindow) {}
  int Enter() override { return 1; }
};

// The final state after "updateend": stays current until GameStop.
class CSelectWaitingStatus : public CStatusBase {
 public:
  explicit CSelectWaitingStatus(HWND hostWindow) : CStatusBase(hostWindow) {}
  int Enter() override { return 1; }
};
