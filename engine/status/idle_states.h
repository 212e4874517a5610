#pragma once
#include "status/i_status.h"

// Idle after a ServerVersionReady with flag 0.
class CWaitingStatus : public CStatusBase {
 public:
  explicit CWaitingStatus(StateContext* context) : CStatusBase(context) {}
  int Enter() override { return 1; }
};

// The final state after "updateend": stays current until GameStop.
class CSelectWaitingStatus : public CStatusBase {
 public:
  explicit CSelectWaitingStatus(StateContext* context) : CStatusBase(context) {}
  int Enter() override { return 1; }
};
