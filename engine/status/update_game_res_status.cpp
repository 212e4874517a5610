#include "status/update_game_res_status.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include "archive/extract_target.h"
#include "codecs/ascii_case.h"
#include "release/checksum_list.h"
#include "config/engine_config.h"
#include "flow/engine_event_queue.h"
#include "module/engine_globals.h"
#include "flow/engine_texts.h"
#include "game/game_path.h"
#include "game/game_top_files.h"
#include "config/launch_log.h"
#include "flow/progress_values.h"
#include "transfer/download_report.h"
#include "transfer/retry_seed.h"
#include "digest/file_digest.h"
#include "transfer/task_download.h"
#include "status/disk_full_report.h"
#include "digest/file_md5_reader.h"
#include "digest/scan_ahead.h"

namespace {

constexpr char kChecksumList[] = "md5filesdata.dat";
constexpr char kPreviousChecksumList[] = "md5filesdatacmp.dat";
constexpr char kResourceFolder[] = "maindata/";
constexpr DWORD kPercentTextIntervalMs = 500;

std::string ReadWholeFile(const char* path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  *exists = static_cast<bool>(in);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string WithSlash(std::string base) {
  if (base.empty() || base.back() != '/') base += '/';
  return base;
}

std::string KeyOf(const std::string& path) { return Md5HexOfBytes(path.data(), path.size()); }

bool IsTopFolderFileType(const std::string& lowerName) {
  const size_t dot = lowerName.rfind('.');
  if (dot == std::string::npos) return false;
  const std::string extension = lowerName.substr(dot);
  for (const char* known : {".exe", ".dll", ".ico", ".cfg", ".ini", ".dat"}) {
    if (extension == known) return true;
  }
  return false;
}

bool IsSettingsFile(const std::string& path) {
  return path.find(".cfg") != std::string::npos || path.find(".ini") != std::string::npos;
}

// A path as the file system compares it: case and the two slashes alike.
std::string SameFileKey(const std::string& path) {
  std::string key = AsciiLower(path);
  std::replace(key.begin(), key.end(), '/', '\\');
  return key;
}

}  // namespace

CUpdateGameResStatus::CUpdateGameResStatus(HWND hostWindow, const CVersion& targetVersion, CPatchList* patchList,
                                           bool updateMode)
    : CStatusBase(hostWindow),
      targetVersion_(targetVersion),
      patchList_(patchList),
      updateMode_(updateMode),
      pauses_(RetrySeed(this)) {}

CUpdateGameResStatus::~CUpdateGameResStatus() {
  stop_ = true;
  task_.reset();
  std::vector<RunningDownload> running;
  std::vector<CTaskDownload*> finished;
  {
    CsLock hold(lock_);  // a report being handled finishes first, then sees the flag
    running.swap(running_);
    finished.swap(finished_);
  }
  for (RunningDownload& download : running) delete download.task;  // aborts and waits
  for (CTaskDownload* task : finished) delete task;
}

int CUpdateGameResStatus::Enter() {
  task_.reset(new UpdateGameResTask(this));
  return task_->Start() ? 1 : 0;
}

void CUpdateGameResStatus::BuildPathMap() {
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA("*", &found));
  if (search) {
    do {
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      if (found.cFileName[0] == '.') continue;
      const std::string name = AsciiLower(found.cFileName);
      // The engine's own files ("md5filesdata.dat", ...) are never replaced
      // from the server's folder of game files.
      if (IsTopFolderFileType(name) && IsReleaseWritable(name)) pathMap_[KeyOf(name)] = name;
    } while (FindNextFileA(search.get(), &found));
  }
  for (const char* name : kGameTopFolderFiles) pathMap_[KeyOf(name)] = name;
  for (const std::string& name : patchList_->programFiles) {
    if (IsReleaseWritable(name)) pathMap_[KeyOf(name)] = name;  // server names stay in the game folder
  }
}

bool CUpdateGameResStatus::Decide(const std::string& path, const PendingFile& file, const FileMd5& local) {
  bool cleared = false;
  if (local.kind != FileMd5::kMissing) {
    // A file that exists but cannot be read has no MD5 and is replaced.
    if (local.md5Hex == file.contentMd5) return false;
    archive::ClearTarget(path);  // renamed aside, then deleted
    cleared = true;
  }
  CsLock hold(lock_);
  pending_.push_back(file);
  return cleared;
}

int CUpdateGameResStatus::Work() {
  fileBaseUrl_ = WithSlash(engine_config::ReadServerBaseUrl()) + kResourceFolder;
  // With a release key the server check leaves both mirrors in the patch
  // list, the one that served the accepted script first. A file that fails
  // (a forged one fails its MD5 from the signed list) is then tried on the
  // other mirror in turn: after a hiccup both base URL settings may name the
  // same mirror, and that one may be the forger.
  retryBases_.clear();
  if (!engine_config::ReadReleasePublicKey().empty() && patchList_ && patchList_->baseUrls.size() > 1) {
    for (const std::string& base : patchList_->baseUrls) retryBases_.push_back(WithSlash(base) + kResourceFolder);
  }
  BuildPathMap();

  std::unordered_map<std::string, std::string> previous;
  bool exists = false;
  for (const ChecksumRecord& record : ParseChecksumList(ReadWholeFile(kPreviousChecksumList, &exists))) {
    if (record.takesPart) previous[record.key] = record.contentMd5;
  }
  const std::vector<ChecksumRecord> records = ParseChecksumList(ReadWholeFile(kChecksumList, &exists));
  if (!exists) return 0;  // no list: no "updateend" in this run

  Scan(records, previous);

  bool empty = false;
  {
    CsLock hold(lock_);
    filesToFetch_ = static_cast<int>(pending_.size());
    filesDone_ = 0;
    empty = pending_.empty();
    for (int i = 0; i < 2 && !pending_.empty() && !stop_; ++i) {
      const PendingFile file = pending_.front();
      pending_.pop_front();
      StartDownload(file, fileBaseUrl_);
    }
  }
  if (empty && !stop_) {
    if (!targetVersion_.IsZero()) engine_config::WriteCurVer(targetVersion_.Format());
    PostStatusReport(hostWindow_, kProgressOverall, "", 10000);
    PostStatusReport(hostWindow_, kProgressMain, engine_texts::kMarkerUpdateEnd, 10000);
  }
  return 0;
}

void CUpdateGameResStatus::Scan(const std::vector<ChecksumRecord>& records,
                                const std::unordered_map<std::string, std::string>& previous) {
  // First which records need their local file read, then the reports and
  // decisions in the list's order, while ScanAhead reads and hashes those
  // files ahead on two threads.
  struct Step {
    PendingFile file;  // path: the local file to read; empty: nothing to read
    int ahead = -1;    // index into the files hashed ahead
  };
  std::vector<Step> steps;
  std::vector<std::string> toRead;
  int withoutMd5 = 0;
  std::string firstWithoutMd5;
  for (const ChecksumRecord& record : records) {
    if (!record.takesPart) continue;
    // A record without an MD5 in the form the files are compared in (32
    // lower-case hex digits) could be neither compared nor checked once
    // fetched: refused, never fetched unchecked.
    if (!IsChecksumKey(record.contentMd5)) {
      if (withoutMd5++ == 0) firstWithoutMd5 = record.key;
      continue;
    }
    Step step;
    // A key names a local file: anything but 32 lower-case hex digits could
    // reach outside "maindata/".
    if (IsChecksumKey(record.key)) {
      const auto mapped = pathMap_.find(record.key);
      if (mapped != pathMap_.end()) {
        step.file = {record.key, record.contentMd5, mapped->second};
        step.ahead = 0;
      } else if (updateMode_) {
        const auto before = previous.find(record.key);
        if (before == previous.end() || before->second != record.contentMd5) {
          step.file = {record.key, record.contentMd5, ""};
          step.ahead = 0;
        }
      }
    }
    if (step.ahead == 0) {
      const std::string path = step.file.path.empty() ? kResourceFolder + record.key : step.file.path;
      if (IsSettingsFile(path)) {
        step.ahead = -1;  // the player's settings are never read nor replaced
      } else {
        step.ahead = static_cast<int>(toRead.size());
        toRead.push_back(path);
      }
    }
    steps.push_back(step);
  }

  if (withoutMd5 > 0) {
    char line[160];
    std::snprintf(line, sizeof line, "md5filesdata.dat: %d records without a valid MD5 refused (the first: %.40s)",
                  withoutMd5, firstWithoutMd5.c_str());
    WriteLaunchLog(line);
  }

  ScanAhead ahead(toRead, stop_);
  FileMd5Reader again;                       // a file replaced earlier in this scan is read anew
  std::unordered_set<std::string> replaced;  // SameFileKey of the files cleared so far
  const int count = static_cast<int>(steps.size());
  const int env = EngineGlobals::GameEnv();
  int index = 0;
  for (const Step& step : steps) {
    if (stop_) break;
    ++index;
    char text[kStatusTextSize];
    std::snprintf(text, sizeof text,
                  engine_texts::ByLanguage(env, engine_texts::kScanningZh, engine_texts::kScanningEn), index, count);
    PostStatusReport(hostWindow_, kProgressOverall, text, static_cast<int>(int64_t{index} * 10000 / count));
    if (step.ahead < 0) continue;
    const std::string& path = toRead[step.ahead];
    // Two records may name one file (a key listed twice, a program file
    // whose name differs only in case): what was hashed ahead is stale once
    // an earlier record replaced it.
    const FileMd5 local = replaced.count(SameFileKey(path)) ? again.Read(path, &stop_) : ahead.Take(step.ahead);
    if (local.kind == FileMd5::kStopped) break;
    if (Decide(path, step.file, local)) replaced.insert(SameFileKey(path));
  }
}

std::string CUpdateGameResStatus::PrepareDownload(const PendingFile& file, const std::string& base,
                                                  std::string* localPath) {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  *localPath = file.path.empty() ? kResourceFolder + file.key : file.path;
  // The download writes beside its target: a fresh game folder has no
  // "maindata/" yet, and a program file may live in a sub-folder.
  archive::CreateParentFolders(*localPath);
  return base + file.key + "?version=" + std::to_string(std::rand());
}

void CUpdateGameResStatus::StartDownload(const PendingFile& file, const std::string& base, int failuresInARow) {
  std::string localPath;
  const std::string url = PrepareDownload(file, base, &localPath);
  auto* task = new CTaskDownload(url.c_str(), localPath.c_str(), this, 0, file.contentMd5.c_str(), file.key.c_str());
  task->SetReceiveBufferBytes(kSmallFileReceiveBytes);
  if (failuresInARow > 0) {
    task->SetStartPause(pauses_.PauseAfter(failuresInARow, engine_config::ReadRetryPauseSettings()));
  }
  running_.push_back({task, file, failuresInARow});
  task->Start();
}

void CUpdateGameResStatus::PruneFinished(CTask* reporting) {
  // Ended downloads are destroyed as the next one ends, so a long repair
  // keeps no pile of ended threads; the reporting one is still on its thread.
  std::vector<CTaskDownload*> keep;
  for (CTaskDownload* task : finished_) {
    if (task == reporting) {
      keep.push_back(task);
    } else {
      delete task;  // its report has been handled: it only has to leave Run
    }
  }
  finished_.swap(keep);
}

void CUpdateGameResStatus::OnFailed(CTask* task, bool outOfSpace) {
  CsLock hold(lock_);
  if (stop_) return;
  PruneFinished(task);
  const auto found =
      std::find_if(running_.begin(), running_.end(), [task](const RunningDownload& d) { return d.task == task; });
  if (found == running_.end()) return;
  const PendingFile file = found->file;
  const int failuresInARow = found->failuresInARow + 1;
  finished_.push_back(found->task);
  running_.erase(found);
  if (outOfSpace || outOfSpace_) {
    // No mirror can help: no file is started any more in this run (no
    // "updateend", so the version is not recorded); the next start checks
    // the files again.
    pending_.clear();
    if (!outOfSpace_) ReportDiskFull(hostWindow_, static_cast<CTaskDownload*>(task)->LocalPath());
    outOfSpace_ = true;
    return;
  }
  // The same file again from the fallback mirror (with a key: from the
  // mirrors in turn, the other one first), at once the first time, then after
  // growing pauses; the other files keep the primary one.
  const std::string base = retryBases_.empty() ? WithSlash(engine_config::ReadServerBaseUrl2()) + kResourceFolder
                                               : retryBases_[static_cast<size_t>(failuresInARow) % retryBases_.size()];
  StartDownload(file, base, failuresInARow);
}

void CUpdateGameResStatus::OnDone(CTask* task) {
  bool allDone = false;
  int done = 0;
  int toFetch = 0;
  {
    CsLock hold(lock_);
    done = ++filesDone_;
    toFetch = filesToFetch_;
    allDone = done >= toFetch;
    if (stop_) return;
    PruneFinished(task);
    const auto found =
        std::find_if(running_.begin(), running_.end(), [task](const RunningDownload& d) { return d.task == task; });
    const bool more = !pending_.empty() && !outOfSpace_;
    if (found != running_.end() && more) {
      // The task that ended takes the next file on its own thread: no new
      // thread per file, still two downloads at a time.
      found->file = pending_.front();
      found->failuresInARow = 0;
      pending_.pop_front();
      std::string localPath;
      const std::string url = PrepareDownload(found->file, fileBaseUrl_, &localPath);
      found->task->ContinueWith(url.c_str(), localPath.c_str(), 0, found->file.contentMd5.c_str(),
                                found->file.key.c_str());
    } else {
      if (found != running_.end()) {
        finished_.push_back(found->task);
        running_.erase(found);
      }
      if (more) {
        const PendingFile next = pending_.front();
        pending_.pop_front();
        StartDownload(next, fileBaseUrl_);
      }
    }
  }
  if (!allDone) {
    PostStatusReport(hostWindow_, kProgressOverall, "", progress_values::FilesValue(done, toFetch));
    PostStatusReport(hostWindow_, kProgressMain, "", 10000);
    return;
  }
  Complete();
}

void CUpdateGameResStatus::Complete() {
  if (!targetVersion_.IsZero()) engine_config::WriteCurVer(targetVersion_.Format());
  CopyFileA(kChecksumList, kPreviousChecksumList, FALSE);
  PostStatusReport(hostWindow_, kProgressOverall, "", 10000);
  PostStatusReport(hostWindow_, kProgressMain, engine_texts::kMarkerUpdateEnd, 10000);
}

void CUpdateGameResStatus::OnProgress(const DownloadReport& report) {
  const int toFetch = filesToFetch_;
  const int done = filesDone_;
  if (!progress_values::IsLargeFile(report.total)) {
    PostStatusReport(hostWindow_, kProgressMain, "", progress_values::TransferValue(report.received, report.total));
  } else {
    const progress_values::LargeFileProgress values =
        progress_values::LargeFileValues(report.received, report.total, done, toFetch);
    if (values.overall >= 0) PostStatusReport(hostWindow_, kProgressOverall, "", values.overall);
    PostStatusReport(hostWindow_, kProgressMain, "", 0);
    PostStatusReport(hostWindow_, kProgressMain, "", values.block);
  }
  DWORD& tick = EngineGlobals::LastResourceTick();
  if (GetTickCount() - tick > kPercentTextIntervalMs && report.speed > 0 && toFetch > 0) {
    tick = GetTickCount();
    const int w = progress_values::FilesValue(done, toFetch);
    char text[kStatusTextSize];
    std::snprintf(text, sizeof text,
                  engine_texts::ByLanguage(EngineGlobals::GameEnv(), engine_texts::kUpdatingPercentZh,
                                           engine_texts::kUpdatingPercentEn),
                  w / 100);
    PostStatusReport(hostWindow_, kProgressMain, text, w);
  }
}

void CUpdateGameResStatus::OnDownloadEvent(DownloadReport* report, CTask* task) {
  switch (report->kind) {
    case kDownloadStarted: {
      const int value = progress_values::ReceivedFraction(report->received, report->total);
      PostStatusReport(hostWindow_, kProgressMain,
                       engine_texts::ByLanguage(EngineGlobals::GameEnv(), engine_texts::kUpdatingFilesZh,
                                                engine_texts::kUpdatingFilesEn),
                       value);
      EngineGlobals::LastResourceTick() = GetTickCount();
      break;
    }
    case kDownloadProgress:
      OnProgress(*report);
      break;
    case kDownloadFailed:
      OnFailed(task, report->outOfSpace);
      break;
    case kDownloadDone:
      OnDone(task);
      break;
    default:
      break;
  }
}
