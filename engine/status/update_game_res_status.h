#pragma once
#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "release/checksum_list.h"
#include "digest/file_md5_reader.h"
#include "release/patch_list.h"
#include "status/status_work_tasks.h"
#include "transfer/retry_pause.h"
#include "release/version.h"
#include "handles/win_handles.h"
#include "status/i_status.h"

class CTaskDownload;

// Compares the game files with the server's checksum list, fetches those that
// differ (two at a time, each checked by its MD5) and posts "updateend". A
// failed file is fetched again from the fallback mirror: the first retry at
// once, later ones after growing pauses.
class CUpdateGameResStatus : public CStatusBase, public IDownloadSink {
 public:
  CUpdateGameResStatus(HWND hostWindow, const CVersion& targetVersion, CPatchList* patchList, bool updateMode);
  // Sets the stop flag, destroys the scan task (3000 ms, then terminated) and
  // aborts and destroys each running download.
  ~CUpdateGameResStatus() override;

  int Enter() override;
  int Work() override;
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

  const CVersion& TargetVersion() const { return targetVersion_; }
  bool UpdateMode() const { return updateMode_; }

 private:
  struct PendingFile {
    std::string key;         // the file's key, also the name on the server under "maindata/"
    std::string contentMd5;  // expected MD5 of the content
    std::string path;        // local path from the path map; empty: "maindata/" + key
  };
  struct RunningDownload {
    CTaskDownload* task;
    PendingFile file;
    int failuresInARow;  // of this file before this attempt
  };

  void BuildPathMap();
  // Reads the listed files that take part, posting a report for each.
  void Scan(const std::vector<ChecksumRecord>& records, const std::unordered_map<std::string, std::string>& previous);
  // Compares one local file with its record: deletes it when it differs and
  // queues it when it differed or was missing. True when it deleted it.
  bool Decide(const std::string& path, const PendingFile& file, const FileMd5& local);
  // Under the lock.
  void PruneFinished(CTask* reporting);
  // The URL of the file on base (with a fresh "?version=" number) and its
  // local path, whose folders are made.
  static std::string PrepareDownload(const PendingFile& file, const std::string& base, std::string* localPath);
  // A retry (failuresInARow above 0) waits its pause first.
  void StartDownload(const PendingFile& file, const std::string& base, int failuresInARow = 0);
  void OnFailed(CTask* task, bool outOfSpace);
  void OnDone(CTask* task);
  void OnProgress(const DownloadReport& report);
  void Complete();

  CVersion targetVersion_;
  CPatchList* patchList_;
  bool updateMode_;
  std::string fileBaseUrl_;  // primary base + "maindata/"
  // With a release key: each mirror's base + "maindata/", the one that served
  // the accepted script first; a failed file's retries go round them.
  std::vector<std::string> retryBases_;
  std::unordered_map<std::string, std::string> pathMap_;
  CriticalSection lock_;  // queue, task lists, counters
  std::deque<PendingFile> pending_;
  std::vector<RunningDownload> running_;
  std::vector<CTaskDownload*> finished_;
  std::atomic<int> filesToFetch_{0};
  std::atomic<int> filesDone_{0};
  std::unique_ptr<UpdateGameResTask> task_;
  std::atomic<bool> stop_{false};
  RetryPauses pauses_;       // under the lock
  bool outOfSpace_ = false;  // a download found the disk full (under lock_)
};
