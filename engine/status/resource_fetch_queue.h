#pragma once
// The fetch of the game files that differ from the checksum list: two
// downloads at a time, each checked by its MD5. A failed file is fetched
// again from the fallback mirror (with a release key: from the mirrors in
// turn), at once the first time, then after growing pauses; a full disk
// stops every further start in this run.
#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "handles/win_handles.h"
#include "status/scan_plan.h"
#include "status/task_list.h"
#include "transfer/download_sink.h"
#include "transfer/retry_pause.h"

class CTaskDownload;

class ResourceFetchQueue {
 public:
  // sink: receives the downloads' reports; stop: set when the state goes;
  // onDiskFull: called once, under the queue's lock, with the path of the
  // first download that found the disk full.
  ResourceFetchQueue(IDownloadSink* sink, const std::atomic<bool>& stop, uint32_t retrySeed,
                     std::function<void(const char* path)> onDiskFull);
  ~ResourceFetchQueue() { DestroyDownloads(); }
  ResourceFetchQueue(const ResourceFetchQueue&) = delete;
  ResourceFetchQueue& operator=(const ResourceFetchQueue&) = delete;

  // Where the files come from: the configured base URL; with a release key
  // and more than one mirror (the server check leaves them in the patch
  // list, the one that served the accepted script first), a failed file's
  // retries go round the mirrors, else to the configured fallback.
  void ReadBases(const std::vector<std::string>& mirrors);
  void Add(const ResourceFile& file);
  // Starts the first two downloads; false when nothing was queued.
  bool Start();

  // A download failed: the same file again, or nothing more after a full disk.
  void OnFailed(CTask* task, bool outOfSpace);
  // A download is done: the task takes the next file on its own thread.
  // Sets *done and *toFetch (counted also after a stop); false after a stop.
  bool OnDone(CTask* task, int* done, int* toFetch);

  // Aborts and destroys each running download (waiting for their threads),
  // then the ended ones; the owner's stop flag is set by then. The downloads'
  // reports still reach the sink meanwhile.
  void DestroyDownloads();

  int FilesToFetch() const { return filesToFetch_; }
  int FilesDone() const { return filesDone_; }

 private:
  struct RunningDownload {
    CTaskDownload* task;
    ResourceFile file;
    int failuresInARow;  // of this file before this attempt
  };

  // Under the lock.
  std::vector<RunningDownload>::iterator FindRunning(CTask* task);
  // A retry (failuresInARow above 0) waits its pause first.
  void StartDownload(const ResourceFile& file, const std::string& base, int failuresInARow = 0);
  // A file could not be written (or its folder made) for want of space:
  // reported once, nothing more is started in this run.
  void StopOnFullDisk(const char* path);
  // Ended downloads are destroyed as the next one ends, so a long repair
  // keeps no pile of ended threads.
  void EndDownload(std::vector<RunningDownload>::iterator found);

  IDownloadSink* sink_;
  const std::atomic<bool>& stop_;
  std::function<void(const char* path)> onDiskFull_;
  std::string primaryBase_;
  std::vector<std::string> retryBases_;
  CriticalSection lock_;  // queue, task lists, counters
  std::deque<ResourceFile> pending_;
  std::vector<RunningDownload> running_;
  OwnedTasks ended_;  // the downloads that have ended
  std::atomic<int> filesToFetch_{0};
  std::atomic<int> filesDone_{0};
  RetryPauses pauses_;           // under the lock
  bool outOfSpace_ = false;      // a download found the disk full (under lock_)
  std::string temporaryFolder_;  // where the downloads write (empty: beside each file)
};
