#include "status/get_server_ver_status.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "config/engine_config.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "transfer/download_report.h"
#include "transfer/retry_seed.h"
#include "transfer/task_download.h"
#include "status/disk_full_report.h"
#include "handles/file_handles.h"
#include "config/launch_log.h"
#include "release/release_signature.h"
#include "archive/zip_file.h"

namespace {

constexpr char kLocalArchive[] = "serverver.zip";
constexpr char kScriptFile[] = "serverver.dat";
// The bound of a signed release's script, which is read into memory to be
// checked against its signature (a keyless one is extracted to the disk and
// has none): a script lists a few lines per patch, so 64 MiB holds hundreds
// of thousands of patches, far beyond any real release, while a hostile
// mirror cannot make a 32-bit engine hold an archive's worth of bytes.
constexpr size_t kMaxScriptSize = 64u << 20;

// The server archive's extraction stops inside an entry as soon as the
// state is stopped: a stop never waits for a large archive to be written.
class StopSink : public IUnZipSink {
 public:
  explicit StopSink(const std::atomic<bool>& stop) : stop_(stop) {}
  void OnUnzipProgress(int, int, const char*) override {}
  bool IsUnzipCancelled() override { return stop_; }
  bool IsUnzipStopRequested() override { return stop_; }

 private:
  const std::atomic<bool>& stop_;
};

bool WriteWholeFile(const char* path, const std::string& bytes) {
  StdioFile file = StdioFile::Open(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  return file.CloseChecked() && written;
}

}  // namespace

CGetServerVerStatus::CGetServerVerStatus(StateContext* context, CPatchList* patchList)
    : CStatusBase(context), patchList_(patchList), pauses_(RetrySeed(this)) {}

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
  keyed_ = !engine_config::ReadReleasePublicKey().empty();
  mirrors_.assign(1, engine_config::ReadServerBaseUrl());
  const std::string fallback = engine_config::ReadServerBaseUrl2();
  if (!fallback.empty() && fallback != mirrors_[0]) mirrors_.push_back(fallback);
  mirror_ = 0;
  latest_.assign(mirrors_.size(), Answer::kNotAsked);
  BuildServerUrl(mirrors_[0]);
  failuresInARow_ = 0;
  return StartAttempt(0) ? 1 : 0;
}

CGetServerVerStatus::Answer CGetServerVerStatus::TakeRelease() {
  // A network that answers every request with a page of its own (a sign-in
  // page) must not pass for a release that names nothing: the archive has
  // to hold a script the resource manager reads.
  bool isRelease = false;
  {
    CZipFile archive;
    if (archive.Open(kLocalArchive) && archive.HasEntry(kScriptFile)) {
      isRelease = true;
      StopSink sink(stop_);
      archive.ExtractAll(&sink);
    }
  }
  DeleteFileA(kLocalArchive);
  if (stop_) return Answer::kFailed;  // stopped: nothing is taken
  if (!isRelease || !IsReadableServerScript()) return Answer::kNotARelease;
  patchList_->localVersion = localVersion_;
  patchList_->Load();  // a script without "Update" leaves what Load read; the flow goes on
  return Answer::kTaken;
}

CGetServerVerStatus::Answer CGetServerVerStatus::TakeSignedRelease(const std::string& publicKey) {
  // Only the script and its signature are read, into memory: nothing of an
  // archive that is not the operator's reaches the game folder.
  std::string script, signature;
  bool isArchive = false;
  bool read = false;
  {
    CZipFile archive;
    isArchive = archive.Open(kLocalArchive) && archive.ReadEntry(kScriptFile, kMaxScriptSize, &script);
    read = isArchive &&
           archive.ReadEntry(release_signature::kSignatureFile, release_signature::kSignatureSize, &signature);
  }
  DeleteFileA(kLocalArchive);
  if (!isArchive) return Answer::kNotARelease;
  if (!release_signature::IsHex64(publicKey)) WriteLaunchLog("release public key invalid");
  if (!read || !release_signature::Verify(publicKey, script, signature)) {
    WriteLaunchLog("release signature invalid");
    return Answer::kRefused;
  }
  if (!WriteWholeFile(kScriptFile, script)) {
    DeleteFileA(kScriptFile);
    WriteLaunchLog("serverver.dat write failed");
    return Answer::kRefused;
  }
  patchList_->localVersion = localVersion_;
  const int loaded = patchList_->Load(true);
  if (loaded == CPatchList::kLoadRefused || loaded == CPatchList::kLoadOlder) {
    DeleteFileA(kScriptFile);
    if (loaded == CPatchList::kLoadRefused) {
      WriteLaunchLog("release digests missing");
      return Answer::kRefused;
    }
    char line[160 + sizeof serverUrl_];
    std::snprintf(line, sizeof line, "release %s from %s is older than the installed %s: refused",
                  patchList_->serverVersion.Format().c_str(), serverUrl_, localVersion_.Format().c_str());
    WriteLaunchLog(line);
    return Answer::kOlder;
  }
  // The patches come first from the mirror that served this script, then
  // from the other: a mirror whose files fail their checks is left for the
  // other one (the configured base URLs may both name the fallback by now).
  if (!patchList_->baseUrls.empty()) {
    patchList_->baseUrls.assign(1, mirrors_[mirror_]);
    for (size_t i = 1; i < mirrors_.size(); ++i)
      patchList_->baseUrls.push_back(mirrors_[(mirror_ + i) % mirrors_.size()]);
  }
  return Answer::kTaken;
}

void CGetServerVerStatus::OnDone(DownloadReport* report) {
  const std::string publicKey = engine_config::ReadReleasePublicKey();
  const Answer answer = publicKey.empty() ? TakeRelease() : TakeSignedRelease(publicKey);
  if (answer == Answer::kTaken) {
    EngineEventQueue::Instance().Post({kServerVersionReady, report, kServerVersionTaken});
    return;
  }
  CsLock hold(lock_);
  if (!stop_) OnNotTaken(answer, report);
}

void CGetServerVerStatus::OnNotTaken(Answer answer, DownloadReport* report) {
  if (answer == Answer::kNotARelease) {
    char line[120 + sizeof serverUrl_];
    std::snprintf(line, sizeof line, "%s is not a release (no zip archive holding a readable %s)", serverUrl_,
                  kScriptFile);
    WriteLaunchLog(line);
    PostStatusReport(
        hostWindow_, kProgressMain,
        engine_texts::ByLanguage(GameEnv(), engine_texts::kServerUnreachableZh, engine_texts::kServerUnreachableEn),
        -1);
  }
  latest_[mirror_] = answer;
  const bool anyOlder = std::find(latest_.begin(), latest_.end(), Answer::kOlder) != latest_.end();
  const bool noneNewer =
      std::all_of(latest_.begin(), latest_.end(), [](Answer a) { return a == Answer::kOlder || a == Answer::kFailed; });
  if (keyed_ && anyOlder && noneNewer) {
    char line[160];
    std::snprintf(line, sizeof line, "no mirror offers a release as new as the installed %s: the game starts unchanged",
                  localVersion_.Format().c_str());
    WriteLaunchLog(line);
    EngineEventQueue::Instance().Post({kServerVersionReady, report, kServerVersionKeepInstalled});
    return;
  }
  Retry();
}

void CGetServerVerStatus::Retry() {
  tasks_.FinishCurrent();
  tasks_.PruneFinished(tasks_.LastFinished());  // the failed one is still on its thread
  // The fallback becomes the primary one, for later runs too.
  const std::string fallback = engine_config::ReadServerBaseUrl2();
  if (!fallback.empty()) engine_config::WriteServerBaseUrl(fallback);
  if (keyed_ && mirrors_.size() > 1) {
    // Each attempt goes to the other mirror: one that forges or replays
    // cannot keep the update from a genuine one.
    mirror_ = (mirror_ + 1) % mirrors_.size();
    BuildServerUrl(mirrors_[mirror_]);
  } else if (!fallback.empty()) {
    mirror_ = mirrors_.size() - 1;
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
    ReportDiskFull(hostWindow_, GameEnv(), kLocalArchive);  // no retry: another mirror cannot help
    return;
  }
  OnNotTaken(Answer::kFailed, report);
}
