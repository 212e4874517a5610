#pragma once
#include <atomic>
#include <memory>

#include "../patch_list.h"
#include "../transfer/status_work_tasks.h"
#include "i_status.h"

// Extracts the downloaded patches on its worker (UnzipTask) and posts
// "unpatchend". The extraction itself (Work) comes with the update flow.
class CUnZipStatus : public CStatusBase, public IUnZipSink {
 public:
  CUnZipStatus(HWND hostWindow, CPatchList* patchList);
  // Sets the stop flag and destroys the worker task: its thread gets 3000 ms,
  // then it is terminated.
  ~CUnZipStatus() override;

  // Starts the worker; non-zero when its thread was created.
  int Enter() override;
  int Work() override;
  void OnUnzipProgress(int total, int current, const char* name) override;
  bool IsUnzipCancelled() override { return stop_; }

 protected:
  bool StopRequested() const { return stop_; }

 private:
  CPatchList* patchList_;
  std::unique_ptr<UnzipTask> task_;
  std::atomic<bool> stop_{false};
};
