#include "get_server_ver_status.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "engine_config.h"
#include "engine_event_queue.h"
#include "../transfer/download_report.h"
#include "../transfer/retry_seed.h"
#include "../transfer/task_download.h"
#include "disk_full_report.h"
#include "handles/file_handles.h"
#include "launch_log.h"
#include "release_signature.h"
#include "zip_file.h"

namespace {

constexpr char kLocalArchive[] = "serverver.zip";
constexpr char kScriptFile[] = "serverver.dat";
// Far above any real version script; a bound for what is read into memory.
constexpr size_t kMaxScriptSize = 16u << 20;

bool WriteWholeFile(const char* path, const std::string& bytes) {
  StdioFile file = StdioFile::Open(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  return file.CloseChecked() && written;
}

}  // namespace

CGetServerVerStatus::CGetServerVerStatus(HWND hostWindow, CPatchList* patchList)
    : CStatusBase(hostWindow), patchList_(patchList), pauses_(RetrySeed(this)) {}

CGetServerVerStatus::~CGetServerVerStatus() {
  {
    CsLock hold(lock_);  // a retry being started finishes first, then sees the flag
    stop_ = true;
  }
  tasks_.DestroyAll();
}

void CGetServerVerStatus::BuildServerUrl(const std::string& base) {
  std::string url = base;
  if (url.empty() || url.back() != '/') url += '/';
  url += engine_config::ReadServerArchiveName();
  std::snprintf(serverUrl_, sizeof serverUrl_, "%s", url.c_str());
}

bool CGetServerVerStatus::StartAttempt(DWORD pauseMs) {
  localVersion_.Parse(engine_config::ReadCurVer().c_str());
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  const std::string request = std::string(serverUrl_) + "?version=" + std::to_string(std::rand());
  auto* task = new CTaskDownload(request.c_str(), kLocalArchive, this, 0, nullptr, "");
  task->SetStartPause(pauseMs);
  tasks_.SetCurrent(task);
  return task->Start();
}

int CGetServerVerStatus::Enter() {
  tasks_.DestroyAll();
  BuildServerUrl(engine_config::ReadServerBaseUrl());
  failuresInARow_ = 0;
  return StartAttempt(0) ? 1 : 0;
}

bool CGetServerVerStatus::TakeSignedScript(const std::string& publicKey) {
  // Only the script and its signature are read, into memory: nothing of an
  // archive that is not the operator's reaches the game folder.
  std::string script, signature;
  bool read = false;
  {
    CZipFile archive;
    read = archive.Open(kLocalArchive) && archive.ReadEntry(kScriptFile, kMaxScriptSize, &script) &&
           archive.ReadEntry(release_signature::kSignatureFile, release_signature::kSignatureSize, &signature);
  }
  DeleteFileA(kLocalArchive);
  if (!release_signature::IsHex64(publicKey)) WriteLaunchLog("release public key invalid");
  if (!read || !release_signature::Verify(publicKey, script, signature)) {
    WriteLaunchLog("release signature invalid");
    return false;
  }
  if (!WriteWholeFile(kScriptFile, script)) {
    DeleteFileA(kScriptFile);
    WriteLaunchLog("serverver.dat write failed");
    return false;
  }
  return true;
}

void CGetServerVerStatus::OnDone(DownloadReport* report) {
  const std::string publicKey = engine_config::ReadReleasePublicKey();
  if (!publicKey.empty()) {
    // A signed release: a missing or wrong signature, or a script without
    // the digests of its archives, counts as a failed download.
    bool taken = TakeSignedScript(publicKey);
    if (taken) {
      patchList_->localVersion = localVersion_;
      taken = patchList_->Load(true) != CPatchList::kLoadRefused;
      if (!taken) {
        WriteLaunchLog("release digests missing");
        DeleteFileA(kScriptFile);
      }
    }
    if (taken) {
      EngineEventQueue::Instance().Post({kServerVersionReady, report, 1});
    } else {
      CsLock hold(lock_);
      if (!stop_) RetryOnFallback();
    }
    return;
  }
  {
    CZipFile archive;
    if (archive.Open(kLocalArchive)) archive.ExtractAll(nullptr);
  }
  DeleteFileA(kLocalArchive);
  patchList_->localVersion = localVersion_;
  patchList_->Load();  // a broken file leaves what Load read; the flow goes on
  EngineEventQueue::Instance().Post({kServerVersionReady, report, 1});
}

void CGetServerVerStatus::RetryOnFallback() {
  // Retry from the fallback mirror, and keep using it from now on: at once
  // the first time, then after growing pauses.
  tasks_.FinishCurrent();
  std::vector<CTask*>& finished = tasks_.Finished();
  CTask* failed = finished.back();
  for (CTask* old : finished) {
    if (old != failed) delete old;  // their threads have ended
  }
  finished.assign(1, failed);
  const std::string fallback = engine_config::ReadServerBaseUrl2();
  if (!fallback.empty()) {
    engine_config::WriteServerBaseUrl(fallback);
    BuildServerUrl(fallback);
  }
  StartAttempt(pauses_.PauseAfter(++failuresInARow_, engine_config::ReadRetryPauseSettings()));
}

void CGetServerVerStatus::OnDownloadEvent(DownloadReport* report, CTask*) {
  if (report->kind == kDownloadDone) {
    OnDone(report);
    return;
  }
  if (report->kind != kDownloadFailed) return;
  CsLock hold(lock_);
  if (stop_) return;
  if (report->outOfSpace) {
    ReportDiskFull(hostWindow_, kLocalArchive);  // no retry: another mirror cannot help
    return;
  }
  RetryOnFallback();
}
