#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "../patch_list.h"
#include "handles/win_handles.h"
#include "i_status.h"
#include "task_list.h"

// Downloads the patches of the list one after another into "update\\" (the
// checksum list into the game folder), skipping those already complete,
// rotating through the mirrors on failure, and posts "fileend".
class CDownLoadStatus : public CStatusBase, public IDownloadSink {
 public:
  CDownLoadStatus(HWND hostWindow, CPatchList* patchList);
  // Sets the stop flag, then destroys the finished tasks and the current one.
  ~CDownLoadStatus() override;

  // Copies the patch list's base URLs and starts the first download;
  // non-zero when there is at least one base URL.
  int Enter() override;
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

  // Downloads the patch at the current index, or the next incomplete one;
  // rotate: use the next mirror (after a failure).
  void StartNext(bool rotate);

 private:
  void OnStarted(const DownloadReport& report);
  void OnProgress(const DownloadReport& report);
  void OnDone(const DownloadReport& report);

  CPatchList* patchList_;
  std::vector<std::string> mirrors_;
  int mirrorIndex_ = 0;
  int patchIndex_ = 0;
  OwnedTasks tasks_;
  CriticalSection lock_;  // the stop flag against a download being started
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
};
