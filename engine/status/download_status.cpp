#include "status/download_status.h"

#include <cstdio>

#include "release/checksum_list.h"
#include "config/engine_config.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "report/progress_values.h"
#include "transfer/download_report.h"
#include "transfer/retry_seed.h"
#include "transfer/task_download.h"
#include "disk/disk_space.h"
#include "status/disk_full_report.h"
#include "config/launch_log.h"

namespace {

constexpr DWORD kPercentTextIntervalMs = 500;

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A patch fetched into "update\\" is extracted and then deleted; the checksum
// list (fetched into the game folder) stays for the resource check.
bool IsArchive(const CPatch& patch) { return !patch.localFolder.empty(); }

// Creates the folder a patch is fetched into; false only when it could not be
// created because the disk is full. Any other failure shows when the file in
// it is created.
bool CreateLocalFolder(const std::string& folder) {
  if (folder.empty() || CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
    return true;
  return !disk_space::FailedForSpace(folder, 0);
}

}  // namespace

CDownLoadStatus::CDownLoadStatus(StateContext* context, CPatchList* patchList)
    : CStatusBase(context), patchList_(patchList), pauses_(RetrySeed(this)) {}

CDownLoadStatus::~CDownLoadStatus() {
  {
    CsLock hold(lock_);
    stop_ = true;
  }
  tasks_.DestroyAll();
}

int CDownLoadStatus::Enter() {
  mirrors_ = patchList_->baseUrls;
  mirrorIndex_ = 0;
  patchIndex_ = patchList_->readyPatches;  // those below are downloaded (and extracted)
  if (mirrors_.empty()) return 0;
  CsLock hold(lock_);
  StartNext(false);
  return 1;
}

void CDownLoadStatus::StartNext(bool rotate, DWORD pauseMs) {
  // Keep only the task that is reporting now: the older ones have ended, and
  // endless retries must not pile up threads and handles.
  tasks_.FinishCurrent();
  tasks_.PruneFinished(tasks_.LastFinished());
  const int count = patchList_->PatchCount();
  while (patchIndex_ < count) {
    const CPatch& patch = patchList_->patches[patchIndex_];
    const std::string localPath = patch.localFolder + patch.src;
    if (!FileExists(localPath) || FileExists(localPath + ".tmp")) {
      if (rotate) mirrorIndex_ = (mirrorIndex_ + 1) % static_cast<int>(mirrors_.size());
      if (!CreateLocalFolder(patch.localFolder)) {
        // No room for the folder ("update\\" of a fresh install, the
        // repair's "maindata\\"): no mirror can help, as for a full disk
        // during the transfer.
        done_ = true;
        ReportDiskFull(hostWindow_, GameEnv(), localPath.c_str());
        return;
      }
      const std::string url = mirrors_[mirrorIndex_] + patch.src + "?version=" + patchList_->localVersion.Format();
      auto* task = new CTaskDownload(url.c_str(), localPath.c_str(), this, patch.crc32, nullptr, "");
      task->SetStartPause(pauseMs);
      task->SetExpectedSha256(patch.sha256);  // empty unless the release is signed
      task->SetExpectedSize(patch.size);      // 0 unless a signed release lists it
      // A partial file is continued only when the whole file is checked
      // afterwards: the checksum list keeps its name from release to release.
      task->SetResume(patch.crc32 != 0 || !patch.sha256.empty());
      tasks_.SetCurrent(task);
      done_ = false;
      task->Start();
      return;
    }
    // Complete from an earlier run: the extraction takes it as it is.
    const bool archive = IsArchive(patch);
    ++patchIndex_;
    if (archive) break;  // extracted before anything more is fetched
    if (patchIndex_ < count) {
      PostStatusReport(hostWindow_, kProgressOverall, engine_texts::kLoading,
                       progress_values::Fraction(patchIndex_, count));
      PostStatusReport(hostWindow_, kProgressMain, "", progress_values::kProgressWhole);
    }
  }
  PostFileEnd(progress_values::kProgressWhole);
}

void CDownLoadStatus::PostFileEnd(int value) {
  patchList_->readyPatches = patchIndex_;
  done_ = true;
  if (patchList_->AllReady()) {
    PostStatusReport(hostWindow_, kProgressOverall, "", progress_values::kProgressWhole);
    PostStatusReport(hostWindow_, kProgressMain, engine_texts::kMarkerFileEnd, value);
    return;
  }
  // More patches follow: this archive is extracted (and deleted) before the
  // next one is fetched. The overall fraction goes back to 0, so the bar
  // shows the extraction's own progress at once, as between two archives.
  PostStatusReport(hostWindow_, kProgressOverall, "", 0);
  PostStatusReport(hostWindow_, kProgressMain, engine_texts::kMarkerFileEnd, progress_values::kProgressWhole);
}

void CDownLoadStatus::OnStarted(const DownloadReport& report) {
  const int value = progress_values::ReceivedFraction(report.received, report.total);
  const int env = GameEnv();
  PostStatusReport(hostWindow_, kProgressMain,
                   engine_texts::ByLanguage(env, engine_texts::kUpdatingZh, engine_texts::kUpdatingEn), value);
  context_->lastDownloadTick = GetTickCount();
}

void CDownLoadStatus::OnProgress(const DownloadReport& report) {
  const int value = progress_values::TransferValue(report.received, report.total);
  PostStatusReport(hostWindow_, kProgressMain, "", value);
  DWORD& tick = context_->lastDownloadTick;
  if (GetTickCount() - tick > kPercentTextIntervalMs && report.speed > 0 && value > 0) {
    tick = GetTickCount();
    const int env = GameEnv();
    char text[kStatusTextSize];
    std::snprintf(text, sizeof text,
                  engine_texts::ByLanguage(env, engine_texts::kUpdatingPercentZh, engine_texts::kUpdatingPercentEn),
                  value / 100);
    PostStatusReport(hostWindow_, kProgressMain, text, value);
  }
}

bool CDownLoadStatus::IsUsable(const CPatch& patch) {
  // The checksum list has no CRC-32: a page a network answers with (a
  // sign-in page) would pass for it. Such a file counts as a failed download.
  if (!patch.localFolder.empty() || IsChecksumListFile(patch.src.c_str())) return true;
  DeleteFileA(patch.src.c_str());
  WriteLaunchLog((patch.src + " is not a checksum list").c_str());
  return false;
}

void CDownLoadStatus::OnDone(const DownloadReport& report) {
  const int value = progress_values::ReceivedFraction(report.received, report.total);
  const bool archive = IsArchive(patchList_->patches[patchIndex_]);
  ++patchIndex_;
  failuresInARow_ = 0;
  const int count = patchList_->PatchCount();
  if (patchIndex_ < count && !archive) {
    PostStatusReport(hostWindow_, kProgressOverall, "", progress_values::Fraction(patchIndex_, count));
    PostStatusReport(hostWindow_, kProgressMain, "", progress_values::kProgressWhole);
    CsLock hold(lock_);
    if (!stop_) StartNext(false);
  } else {
    PostFileEnd(value);
  }
}

void CDownLoadStatus::OnDownloadEvent(DownloadReport* report, CTask* task) {
  switch (report->kind) {
    case kDownloadFailed: {
      CsLock hold(lock_);
      if (stop_ || done_) break;
      if (report->outOfSpace) {
        // No mirror can help: the update stops here, the partial file stays.
        done_ = true;
        ReportDiskFull(hostWindow_, GameEnv(), task ? static_cast<CTaskDownload*>(task)->LocalPath() : "");
        break;
      }
      // Same patch, next mirror: at once the first time, then after growing pauses.
      StartNext(true, pauses_.PauseAfter(++failuresInARow_, engine_config::ReadRetryPauseSettings()));
      break;
    }
    case kDownloadStarted:
      OnStarted(*report);
      break;
    case kDownloadProgress:
      OnProgress(*report);
      break;
    case kDownloadDone:
      if (!IsUsable(patchList_->patches[patchIndex_])) {
        CsLock hold(lock_);
        if (!stop_ && !done_)
          StartNext(true, pauses_.PauseAfter(++failuresInARow_, engine_config::ReadRetryPauseSettings()));
        break;
      }
      OnDone(*report);
      break;
    default:
      break;
  }
}
