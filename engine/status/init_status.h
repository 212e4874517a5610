#pragma once
#include <string>

#include "status/i_status.h"

// The first state. In the engine's own mode it removes a stale updater
// program and succeeds; in the offline install mode ("-helper") it installs
// the zip archives found in "update\\" without a server and fails, so the
// host quits.
class CInitStatus : public CStatusBase, public IUnZipSink {
 public:
  CInitStatus(StateContext* context, const std::string& mode) : CStatusBase(context), mode_(mode) {}
  int Enter() override;
  void OnUnzipProgress(int total, int current, const char* name) override;
  bool IsUnzipCancelled() override { return false; }

 private:
  void InstallOffline();

  std::string mode_;  // "" or "-helper"
};
