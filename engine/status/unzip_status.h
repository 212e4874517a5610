#pragma once
#include <atomic>
#include <memory>
#include <string>

#include "release/patch_list.h"
#include "status/status_work_tasks.h"
#include "status/i_status.h"

// Extracts the downloaded patches (those below the list's cursor) on its
// worker (UnzipTask) in the list's order, applies their deletion lists,
// advances CurVer archive by archive, deletes each archive once recorded and
// posts "unpatchend"; the flow then downloads the next patch, if any. A stop
// in the middle of an archive records nothing for it: the archive stays,
// CurVer and FIRST_PATCH_BQ stay, and the next run extracts it again from its
// first entry.
class CUnZipStatus : public CStatusBase, public IUnZipSink {
 public:
  CUnZipStatus(StateContext* context, CPatchList* patchList);
  // Sets the stop flag and destroys the worker task. The readers look at the
  // flag between entries and inside them, once per block, so the thread ends
  // within a block; only a thread that still runs after 3000 ms is
  // terminated.
  ~CUnZipStatus() override;

  // Starts the worker; non-zero when its thread was created.
  int Enter() override;
  int Work() override;
  void OnUnzipProgress(int total, int current, const char* name) override;
  bool IsUnzipCancelled() override { return stop_; }
  bool IsUnzipStopRequested() override { return stop_; }

 protected:
  bool StopRequested() const { return stop_; }

 private:
  enum class Outcome { kDone, kFailed, kStopped, kOutOfSpace };
  // Extracts one archive by its extension (".zip" / ".7z", exactly); other
  // extensions extract nothing and succeed. kStopped: the stop flag ended it
  // between two entries or inside one; kOutOfSpace: the disk is full.
  Outcome Extract(const std::string& path);
  // CurVer or FIRST_PATCH_BQ could not be written after `path` was
  // extracted: the full disk, else the failure, is reported; the archive
  // stays.
  void RecordRefused(const std::string& path);

 private:
  CPatchList* patchList_;
  std::unique_ptr<UnzipTask> task_;
  std::atomic<bool> stop_{false};
};
