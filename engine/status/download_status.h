#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "../patch_list.h"
#include "i_status.h"
#include "task_list.h"

// Downloads the patches of the list one after another and posts "fileend".
// The download work (StartNext, the report handling, mirror rotation) comes
// with the patch download (update-flow issue).
class CDownLoadStatus : public CStatusBase, public IDownloadSink {
 public:
  CDownLoadStatus(HWND hostWindow, CPatchList* patchList);
  // Sets the stop flag, then destroys the finished tasks and the current one.
  ~CDownLoadStatus() override;

  // Copies the patch list's base URLs; non-zero when there is at least one.
  int Enter() override;
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

 private:
  CPatchList* patchList_;
  std::vector<std::string> mirrors_;
  int mirrorIndex_ = 0;
  int patchIndex_ = 0;
  OwnedTasks tasks_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
};
