#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "chunked/chunk_repair.h"
#include "chunked/moves_record.h"
#include "digest/file_md5_reader.h"
#include "handles/win_handles.h"
#include "release/checksum_list.h"
#include "release/patch_list.h"
#include "release/version.h"
#include "status/i_status.h"
#include "status/resource_fetch_queue.h"
#include "status/scan_plan.h"
#include "status/status_work_tasks.h"

// Compares the game files with the server's checksum list (scan_plan.h says
// which), fetches those that differ (resource_fetch_queue.h) and posts
// "updateend". When the release offers a manifest of the listed version, a
// damaged file of at least kChunkRepairMinBytes is first repaired from its
// chunks (chunked/chunk_repair.h), and fetched whole only when that fails. The full check (ScanMode::kFull) also removes again what the
// deletion lists of the installed version removed (release/deletion_lists.h).
class CUpdateGameResStatus : public CStatusBase, public IDownloadSink {
 public:
  CUpdateGameResStatus(StateContext* context, const CVersion& targetVersion, CPatchList* patchList, ScanMode mode);
  // Sets the stop flag, ends a repair from chunks, destroys the scan task
  // (3000 ms, then terminated) and aborts and destroys each running download.
  ~CUpdateGameResStatus() override;

  int Enter() override;
  int Work() override;
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

  const CVersion& TargetVersion() const { return targetVersion_; }
  ScanMode Mode() const { return mode_; }
  bool UpdateMode() const { return mode_ == ScanMode::kUpdate; }
  // The files the check fetched or removed; read on the host thread once
  // "updateend" has arrived.
  int FilesFixed() const { return removed_ + repaired_ + queue_.FilesToFetch(); }

 private:
  // Reads the files of the plan, posting a report for each step.
  void Scan(const ScanPlan& plan);
  // Compares one local file with its record: when it differs, keeps it for
  // the repair from chunks, or deletes it; queues it when it differed or was
  // missing. True when it deleted it.
  bool Decide(const std::string& path, const ResourceFile& file, const FileMd5& local);
  // Deletes the files a step cut short put in place that the list does not
  // name; the count deleted.
  static int RemoveUnlisted(const MovesRecord& moved, const std::vector<ChecksumRecord>& records,
                            const std::unordered_map<std::string, std::string>& pathMap);
  // Repairs the files kept for it from chunks; those it cannot are deleted
  // and queued to be fetched whole.
  void RepairFromChunks();
  void OnDone(CTask* task);
  void OnProgress(const DownloadReport& report);
  // Records the target version (and, after fetching, the list as the
  // previous one) and posts "updateend".
  void Complete(bool keepList);

  CVersion targetVersion_;
  CPatchList* patchList_;
  ScanMode mode_;
  std::atomic<int> removed_{0};                       // files the full check removed by the kept deletion records
  std::atomic<int> repaired_{0};                      // files repaired from chunks
  const ChunkManifestRef* repairManifest_ = nullptr;  // the listed version's manifest, when offered
  std::vector<RepairTarget> repairTargets_;
  std::vector<ResourceFile> repairFiles_;  // the records of repairTargets_
  CriticalSection repairLock_;
  ChunkRepair* repair_ = nullptr;  // while a repair runs (under repairLock_)
  std::atomic<bool> stop_{false};
  std::unique_ptr<UpdateGameResTask> task_;
  ResourceFetchQueue queue_;
};
