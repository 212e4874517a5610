#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "../patch_list.h"
#include "../transfer/status_work_tasks.h"
#include "../version.h"
#include "i_status.h"

// Compares the game files with the server's checksum list, fetches those that
// differ and posts "updateend". The scan (Work) and the file downloads come
// with the resource update (update-flow issue).
class CUpdateGameResStatus : public CStatusBase, public IDownloadSink {
 public:
  CUpdateGameResStatus(HWND hostWindow, const CVersion& targetVersion, CPatchList* patchList,
                       bool updateMode);
  // Sets the stop flag, destroys the scan task (3000 ms, then terminated) and
  // waits for and destroys each running download.
  ~CUpdateGameResStatus() override;

  int Enter() override;
  int Work() override;
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

  const CVersion& TargetVersion() const { return targetVersion_; }
  bool UpdateMode() const { return updateMode_; }

 private:
  CVersion targetVersion_;
  CPatchList* patchList_;
  bool updateMode_;
  // Scan and download bookkeeping.
  int filesToScan_ = 0;
  int filesScanned_ = 0;
  int filesToFetch_ = 0;
  int filesFetched_ = 0;
  std::vector<CTask*> downloads_;
  std::unique_ptr<UpdateGameResTask> task_;
  std::atomic<bool> stop_{false};
};
