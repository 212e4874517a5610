#include "status/resource_fetch_queue.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "archive/extract_target.h"
#include "config/engine_config.h"
#include "disk/disk_space.h"
#include "transfer/task_download.h"

namespace {

// Downloads in flight at once.
constexpr int kFetchesAtOnce = 2;
// Where the files are written until they are checked.
constexpr char kTemporaryFolder[] = "update";

std::string WithSlash(std::string base) {
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

// The URL of the file on base (with a fresh "?version=" number) and its
// local path, whose folders are made. False when a folder could not be made
// because the disk is full: a disk with no room for a new name (no inode
// left, bytes free) refuses the folder, and the download would only see
// "path not found" for the file in it.
bool PrepareDownload(const ResourceFile& file, const std::string& base, std::string* localPath, std::string* url) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  *localPath = LocalPathOf(file);
  *url = base + file.key + "?version=" + std::to_string(std::rand());
  // The download writes beside its target: a fresh game folder has no
  // "maindata/" yet, and a program file may live in a sub-folder.
  const unsigned long folderError = archive::CreateParentFolders(*localPath);
  if (folderError == ERROR_SUCCESS) return true;
  SetLastError(folderError);
  return !disk_space::FailedForSpace(*localPath, 0);  // any other refusal shows when the file is created
}

}  // namespace

ResourceFetchQueue::ResourceFetchQueue(IDownloadSink* sink, const std::atomic<bool>& stop, uint32_t retrySeed,
                                       std::function<void(const char* path)> onDiskFull)
    : sink_(sink), stop_(stop), onDiskFull_(std::move(onDiskFull)), pauses_(retrySeed) {}

void ResourceFetchQueue::DestroyDownloads() {
  std::vector<RunningDownload> running;
  OwnedTasks ended;
  {
    CsLock hold(lock_);  // a report being handled finishes first, then sees the flag
    running.swap(running_);
    ended.Swap(ended_);
  }
  for (RunningDownload& download : running) delete download.task;  // aborts and waits
  ended.DestroyAll();
}

void ResourceFetchQueue::ReadBases(const std::vector<std::string>& mirrors) {
  primaryBase_ = WithSlash(engine_config::ReadServerBaseUrl()) + kResourceFolder;
  // A file that fails (a forged one fails its MD5 from the signed list) is
  // tried on the other mirror in turn: after a hiccup both base URL settings
  // may name the same mirror, and that one may be the forger.
  retryBases_.clear();
  if (!engine_config::ReadReleasePublicKey().empty() && mirrors.size() > 1) {
    for (const std::string& base : mirrors) retryBases_.push_back(WithSlash(base) + kResourceFolder);
  }
}

void ResourceFetchQueue::Add(const ResourceFile& file) {
  CsLock hold(lock_);
  pending_.push_back(file);
}

bool ResourceFetchQueue::Start() {
  CsLock hold(lock_);
  filesToFetch_ = static_cast<int>(pending_.size());
  filesDone_ = 0;
  const bool empty = pending_.empty();
  // Each file is written in "update\" and then moved to its name: a name
  // made and removed there costs a search of a folder of a few names,
  // where one beside the file costs a search of "maindata\" with its
  // thousands (Wine looks a new name up entry by entry). A stop leaves at
  // most the two partial files there, which the next run's start removes
  // with the other leftovers of "update\". Without the folder (a disk with
  // no room for it) the files are written beside their names as before.
  if (!empty && (CreateDirectoryA(kTemporaryFolder, nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)) {
    temporaryFolder_ = std::string(kTemporaryFolder) + "\\";
  }
  for (int i = 0; i < kFetchesAtOnce && !pending_.empty() && !stop_; ++i) {
    const ResourceFile file = pending_.front();
    pending_.pop_front();
    StartDownload(file, primaryBase_);
  }
  return !empty;
}

std::vector<ResourceFetchQueue::RunningDownload>::iterator ResourceFetchQueue::FindRunning(CTask* task) {
  return std::find_if(running_.begin(), running_.end(), [task](const RunningDownload& d) { return d.task == task; });
}

void ResourceFetchQueue::StartDownload(const ResourceFile& file, const std::string& base, int failuresInARow) {
  std::string localPath, url;
  if (!PrepareDownload(file, base, &localPath, &url)) {
    StopOnFullDisk(localPath.c_str());
    return;
  }
  auto* task = new CTaskDownload(url.c_str(), localPath.c_str(), sink_, 0, file.contentMd5.c_str(), file.key.c_str());
  task->SetReceiveBufferBytes(kSmallFileReceiveBytes);
  task->SetTemporaryFolder(temporaryFolder_);
  if (failuresInARow > 0) {
    task->SetStartPause(pauses_.PauseAfter(failuresInARow, engine_config::ReadRetryPauseSettings()));
  }
  running_.push_back({task, file, failuresInARow});
  task->Start();
}

void ResourceFetchQueue::StopOnFullDisk(const char* path) {
  // No mirror can help: no file is started any more in this run (no
  // "updateend", so the version is not recorded); the next start checks the
  // files again.
  pending_.clear();
  if (!outOfSpace_) onDiskFull_(path);
  outOfSpace_ = true;
}

void ResourceFetchQueue::EndDownload(std::vector<RunningDownload>::iterator found) {
  ended_.AddFinished(found->task);
  running_.erase(found);
}

void ResourceFetchQueue::OnFailed(CTask* task, bool outOfSpace) {
  CsLock hold(lock_);
  if (stop_) return;
  ended_.PruneFinished(task);
  const auto found = FindRunning(task);
  if (found == running_.end()) return;
  const ResourceFile file = found->file;
  const int failuresInARow = found->failuresInARow + 1;
  EndDownload(found);
  if (outOfSpace || outOfSpace_) {
    StopOnFullDisk(static_cast<CTaskDownload*>(task)->LocalPath());
    return;
  }
  // The same file again from the fallback mirror (with a key: from the
  // mirrors in turn, the other one first), at once the first time, then after
  // growing pauses; the other files keep the primary one.
  const std::string base = retryBases_.empty() ? WithSlash(engine_config::ReadServerBaseUrl2()) + kResourceFolder
                                               : retryBases_[static_cast<size_t>(failuresInARow) % retryBases_.size()];
  StartDownload(file, base, failuresInARow);
}

bool ResourceFetchQueue::OnDone(CTask* task, int* done, int* toFetch) {
  CsLock hold(lock_);
  *done = ++filesDone_;
  *toFetch = filesToFetch_;
  if (stop_) return false;
  ended_.PruneFinished(task);
  const auto found = FindRunning(task);
  const bool more = !pending_.empty() && !outOfSpace_;
  if (found != running_.end() && more) {
    // The task that ended takes the next file on its own thread: no new
    // thread per file, still two downloads at a time.
    found->file = pending_.front();
    found->failuresInARow = 0;
    pending_.pop_front();
    std::string localPath, url;
    if (PrepareDownload(found->file, primaryBase_, &localPath, &url)) {
      found->task->ContinueWith(url.c_str(), localPath.c_str(), 0, found->file.contentMd5.c_str(),
                                found->file.key.c_str());
    } else {
      EndDownload(found);
      StopOnFullDisk(localPath.c_str());
    }
  } else {
    if (found != running_.end()) EndDownload(found);
    if (more) {
      const ResourceFile next = pending_.front();
      pending_.pop_front();
      StartDownload(next, primaryBase_);
    }
  }
  return true;
}
