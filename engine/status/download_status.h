#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "release/patch_list.h"
#include "transfer/retry_pause.h"
#include "handles/win_handles.h"
#include "status/i_status.h"
#include "status/task_list.h"

// Downloads the patches of the list one after another into "update\\" (the
// checksum list into the game folder), from the list's cursor on, skipping
// those already complete, rotating through the mirrors on failure (the first
// retry at once, later ones after growing pauses), and posts "fileend" as
// soon as an archive is there (complete and checked) or the list is done:
// the extraction takes that archive and deletes it before the next one is
// fetched, so that one patch at a time waits on the disk. The cursor moves
// past the patches downloaded. A patch with a CRC-32 continues its partial
// ".tmp" of an earlier attempt or run.
class CDownLoadStatus : public CStatusBase, public IDownloadSink {
 public:
  CDownLoadStatus(StateContext* context, CPatchList* patchList);
  // Sets the stop flag, then destroys the finished tasks and the current one.
  ~CDownLoadStatus() override;

  // Copies the patch list's base URLs and starts the first download;
  // non-zero when there is at least one base URL.
  int Enter() override;
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

  // Downloads the patch at the current index, or the next incomplete one;
  // rotate: use the next mirror (after a failure), once pauseMs have passed.
  void StartNext(bool rotate, DWORD pauseMs = 0);

 private:
  void OnStarted(const DownloadReport& report);
  void OnProgress(const DownloadReport& report);
  void OnDone(const DownloadReport& report);
  // The patches below the current index are there: moves the list's cursor
  // to it, sets the done flag and posts "fileend" (value: its main
  // fraction when no patch follows).
  void PostFileEnd(int value);
  // False (the file deleted, the reason logged) for a download that is not
  // what it should be though its checks passed: a checksum list that does
  // not parse.
  static bool IsUsable(const CPatch& patch);

  CPatchList* patchList_;
  std::vector<std::string> mirrors_;
  int mirrorIndex_ = 0;
  int patchIndex_ = 0;
  OwnedTasks tasks_;
  CriticalSection lock_;  // the stop flag against a download being started
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  RetryPauses pauses_;
  int failuresInARow_ = 0;  // of the current patch
};
