/*
 * Compares each game file named by the server's checksum list with its local MD5, keeps matching
 * files, sets large damaged ones aside for repair from chunks, and clears and queues the rest for
 * download. Work runs on the worker task in a fixed order: base URLs and path map, previous and
 * current lists, the full-mode deletions, the moves record, the scan, removal of unlisted files,
 * the chunk repair, then the fetch queue. Download events come back through OnDownloadEvent, and
 * Complete runs either from Work or from OnDone after the last download. stop_ is shared by the
 * worker, the scan readers, the repair, the queue and the destructor.
 */
#include "status/update_game_res_status.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include "archive/extract_target.h"
#include "chunked/manifest_choice.h"
#include "chunked/moves_record_file.h"
#include "release/deletion_lists.h"
#include "config/engine_config.h"
#include "config/launch_log.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "report/progress_values.h"
#include "status/disk_full_report.h"
#include "status/game_path_map.h"
#include "digest/scan_ahead.h"
#include "transfer/download_report.h"
#include "transfer/retry_seed.h"

namespace {

constexpr char kChecksumList[] = "md5filesdata.dat";
// The list as it stood after the last completed check; its records that take part give PlanScan
// each key's previous MD5.
constexpr char kPreviousChecksumList[] = "md5filesdatacmp.dat";
// The percent text in OnProgress is posted at most once per this interval.
constexpr DWORD kPercentTextIntervalMs = 500;

// `exists` only tells whether the file opened: an empty file gives true and an empty string, a
// missing one gives false and an empty string.
std::string ReadWholeFile(const char* path, bool* exists) {
  std::ifstream in(path, std::ios::binary);
  *exists = static_cast<bool>(in);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A file whose attributes cannot be read counts as size 0. The halves combine as high << 32 | low,
// so high 1 and low 5 give 4294967301.
uint64_t LocalFileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

// stop_ is declared before queue_, so the queue gets a reference to a flag that already exists;
// its callback reports a full disk for the path it names.
CUpdateGameResStatus::CUpdateGameResStatus(StateContext* context, const CVersion& targetVersion, CPatchList* patchList,
                                           ScanMode mode)
    : CStatusBase(context),
      targetVersion_(targetVersion),
      patchList_(patchList),
      mode_(mode),
      queue_(this, stop_, RetrySeed(this), [this](const char* path) { ReportDiskFull(hostWindow_, GameEnv(), path); }) {
}

CUpdateGameResStatus::~CUpdateGameResStatus() {
  {
    // The flag and Abort are under repairLock_, the same lock RepairFromChunks takes to publish
    // repair_, so a repair either sees the stop first or is aborted here.
    CsLock hold(repairLock_);
    stop_ = true;
    if (repair_) repair_->Abort();
  }
  // The scan task ends before the downloads are destroyed, because it can still add files to
  // queue_.
  task_.reset();
  queue_.DestroyDownloads();
}

int CUpdateGameResStatus::Enter() {
  task_.reset(new UpdateGameResTask(this));
  return task_->Start() ? 1 : 0;
}

// The result is true only when an existing file was cleared. A missing file is queued and gives
// false.
bool CUpdateGameResStatus::Decide(const std::string& path, const ResourceFile& file, const FileMd5& local) {
  bool cleared = false;
  if (local.kind != FileMd5::kMissing) {
    // A file that exists but cannot be read has no MD5 and is replaced.
    if (local.md5Hex == file.contentMd5) return false;
    // Only a file that hashed (kDigest) and is large enough goes to the repair, and only when a
    // manifest was found; repairTargets_ and repairFiles_ grow together, so one index names the
    // same file in both.
    if (repairManifest_ && local.kind == FileMd5::kDigest && LocalFileSize(path) >= kChunkRepairMinBytes) {
      // Its intact chunks are kept: it stays as it is until rebuilt.
      repairTargets_.push_back({file.key, file.contentMd5, path});
      repairFiles_.push_back(file);
      return false;
    }
    archive::ClearTarget(path);  // renamed aside, then deleted
    cleared = true;
  }
  queue_.Add(file);
  return cleared;
}

int CUpdateGameResStatus::Work() {
  // With no patch list, the queue gets no base URLs and the path map is built from no program
  // files.
  queue_.ReadBases(patchList_ ? patchList_->baseUrls : std::vector<std::string>());
  const std::unordered_map<std::string, std::string> pathMap =
      BuildGamePathMap(patchList_ ? patchList_->programFiles : std::vector<std::string>());

  std::unordered_map<std::string, std::string> previous;
  bool exists = false;
  // A missing previous list parses as empty, so `previous` is empty; `exists` is overwritten by
  // the next read.
  for (const ChecksumRecord& record : ParseChecksumList(ReadWholeFile(kPreviousChecksumList, &exists))) {
    if (record.takesPart) previous[record.key] = record.contentMd5;
  }
  const std::vector<ChecksumRecord> records = ParseChecksumList(ReadWholeFile(kChecksumList, &exists));
  if (!exists) return 0;  // no list: no "updateend" in this run

  if (mode_ == ScanMode::kFull) {
    std::unordered_set<std::string> listed;
    for (const ChecksumRecord& record : records) listed.insert(record.key);
    removed_ = ReapplyKeptDeletions(listed);
  }
  // Chosen before the scan because Decide tests it to pick the files kept for repair.
  repairManifest_ = patchList_ ? OfferedManifest(patchList_->chunkManifests, targetVersion_) : nullptr;
  // A step cut short between its moves (a chunked update, a repair) left
  // files whose bytes no list vouches for: each is compared whatever the
  // mode; a record that cannot be read puts every file in doubt.
  MovesRecord moved;
  const MovesRecordState movedState = ReadMovesRecord(&moved);
  // When the moves record cannot be read, every file is compared as in the full check.
  const ScanMode planMode = movedState == MovesRecordState::kUnreadable ? ScanMode::kFull : mode_;
  Scan(PlanScan(records, pathMap, previous, planMode, [&moved](const std::string& path) { return moved.Names(path); }));
  // Skipped after a stop so that a half-done scan deletes nothing.
  if (!stop_) removed_ += RemoveUnlisted(moved, records, pathMap);
  RepairFromChunks();

  // Complete runs here only when Start returns false and no stop is set; otherwise OnDone runs it
  // after the last download. Here the list is copied as the previous one only if something was
  // repaired.
  if (!queue_.Start() && !stop_) Complete(/*keepList=*/repaired_ > 0);
  return 0;
}

int CUpdateGameResStatus::RemoveUnlisted(const MovesRecord& moved, const std::vector<ChecksumRecord>& records,
                                         const std::unordered_map<std::string, std::string>& pathMap) {
  // Only files a step cut short put in place are ever deleted here.
  if (moved.Empty()) return 0;
  std::unordered_set<std::string> listed;
  for (const ChecksumRecord& record : records) {
    const auto mapped = pathMap.find(record.key);
    // A key without a program-file mapping lives under kResourceFolder. SameNameKey makes names
    // that differ only in case compare equal.
    listed.insert(SameNameKey(mapped != pathMap.end() ? mapped->second : kResourceFolder + record.key));
  }
  // What the step added and the list does not name is no file of this
  // version (what it replaced the deletion lists remove).
  int removed = 0;
  for (const MovedFile& file : moved.Files()) {
    // The count includes only files the delete succeeded on.
    if (listed.count(SameNameKey(file.localPath)) == 0 && DeleteFileA(file.localPath.c_str())) ++removed;
  }
  return removed;
}

void CUpdateGameResStatus::RepairFromChunks() {
  if (repairTargets_.empty() || stop_) return;
  // The repair object lives on this stack frame, so repair_ must be cleared before the function
  // returns.
  ChunkRepair repair(patchList_->baseUrls, *repairManifest_, hostWindow_, GameEnv());
  {
    CsLock hold(repairLock_);
    // Checked again under the lock: a destructor that set stop_ before this point never sees
    // repair_ and has nothing to abort.
    if (stop_) return;
    repair_ = &repair;
  }
  // Returns indices into repairTargets_ of the files that could not be rebuilt from chunks.
  const std::vector<size_t> whole = repair.Run(repairTargets_);
  {
    CsLock hold(repairLock_);
    repair_ = nullptr;
  }
  // The count is kept even after a stop, while the files left whole are then neither cleared nor
  // queued.
  repaired_ = repair.Repaired();
  if (stop_) return;
  for (const size_t index : whole) {
    archive::ClearTarget(repairTargets_[index].localPath);
    queue_.Add(repairFiles_[index]);
  }
}

void CUpdateGameResStatus::Scan(const ScanPlan& plan) {
  // The reports and decisions in the list's order, while ScanAhead reads and
  // hashes the files ahead on two threads.
  if (plan.withoutMd5 > 0) {
    char line[160];
    std::snprintf(line, sizeof line, "md5filesdata.dat: %d records without a valid MD5 refused (the first: %.40s)",
                  plan.withoutMd5, plan.firstWithoutMd5.c_str());
    WriteLaunchLog(line);
  }

  ScanAhead ahead(plan.toRead, stop_);
  // Files that an earlier step replaced are read again, because the copy hashed ahead is stale.
  FileMd5Reader again;                       // a file replaced earlier in this scan is read anew
  std::unordered_set<std::string> replaced;  // SameNameKey of the files cleared so far
  const int count = static_cast<int>(plan.steps.size());
  const int env = GameEnv();
  int index = 0;
  for (const ScanStep& step : plan.steps) {
    if (stop_) break;
    ++index;
    char text[kStatusTextSize];
    std::snprintf(text, sizeof text,
                  engine_texts::ByLanguage(env, engine_texts::kScanningZh, engine_texts::kScanningEn), index, count);
    PostStatusReport(hostWindow_, kProgressOverall, text,
                     static_cast<int>(int64_t{index} * progress_values::kProgressWhole / count));
    // A step with a negative read index is reported but has no file to compare.
    if (step.read < 0) continue;
    const std::string& path = plan.toRead[step.read];
    // Two records may name one file (a key listed twice, a program file
    // whose name differs only in case): what was hashed ahead is stale once
    // an earlier record replaced it.
    const FileMd5 local = replaced.count(SameNameKey(path)) ? again.Read(path, &stop_) : ahead.Take(step.read);
    // The reader saw the stop flag while hashing: the rest of the plan is dropped.
    if (local.kind == FileMd5::kStopped) break;
    if (Decide(path, step.file, local)) replaced.insert(SameNameKey(path));
  }
}

void CUpdateGameResStatus::OnDone(CTask* task) {
  int done = 0;
  int toFetch = 0;
  // A false result leaves progress and completion alone for this task.
  if (!queue_.OnDone(task, &done, &toFetch)) return;
  // Until every queued file is done only progress is posted. The last one completes the check and
  // keeps the list as the previous one.
  if (done < toFetch) {
    PostStatusReport(hostWindow_, kProgressOverall, "", progress_values::FilesValue(done, toFetch));
    PostStatusReport(hostWindow_, kProgressMain, "", progress_values::kProgressWhole);
    return;
  }
  Complete(/*keepList=*/true);
}

void CUpdateGameResStatus::Complete(bool keepList) {
  // A zero target version leaves CurVer as it is.
  if (!targetVersion_.IsZero()) engine_config::WriteCurVer(targetVersion_.Format());
  // Every file a step cut short was moving has been compared and fixed.
  RemoveMovesRecord();
  // The copy overwrites an existing previous list (FALSE = do not fail if it exists).
  if (keepList) CopyFileA(kChecksumList, kPreviousChecksumList, FALSE);
  PostStatusReport(hostWindow_, kProgressOverall, "", progress_values::kProgressWhole);
  PostStatusReport(hostWindow_, kProgressMain, engine_texts::kMarkerUpdateEnd, progress_values::kProgressWhole);
}

void CUpdateGameResStatus::OnProgress(const DownloadReport& report) {
  const int toFetch = queue_.FilesToFetch();
  const int done = queue_.FilesDone();
  // A file that is not large gets one value for its transfer. A large one posts the overall value
  // when it is not negative, then resets the main bar and sets it to the block value.
  if (!progress_values::IsLargeFile(report.total)) {
    PostStatusReport(hostWindow_, kProgressMain, "", progress_values::TransferValue(report.received, report.total));
  } else {
    const progress_values::LargeFileProgress values =
        progress_values::LargeFileValues(report.received, report.total, done, toFetch);
    if (values.overall >= 0) PostStatusReport(hostWindow_, kProgressOverall, "", values.overall);
    PostStatusReport(hostWindow_, kProgressMain, "", 0);
    PostStatusReport(hostWindow_, kProgressMain, "", values.block);
  }
  DWORD& tick = context_->lastResourceTick;
  // The unsigned subtraction stays correct when GetTickCount wraps. The text also needs a known
  // speed and at least one file to fetch.
  if (GetTickCount() - tick > kPercentTextIntervalMs && report.speed > 0 && toFetch > 0) {
    tick = GetTickCount();
    const int w = progress_values::FilesValue(done, toFetch);
    char text[kStatusTextSize];
    std::snprintf(
        text, sizeof text,
        engine_texts::ByLanguage(GameEnv(), engine_texts::kUpdatingPercentZh, engine_texts::kUpdatingPercentEn),
        w / 100);
    PostStatusReport(hostWindow_, kProgressMain, text, w);
  }
}

void CUpdateGameResStatus::OnDownloadEvent(DownloadReport* report, CTask* task) {
  switch (report->kind) {
    case kDownloadStarted: {
      const int value = progress_values::ReceivedFraction(report->received, report->total);
      PostStatusReport(
          hostWindow_, kProgressMain,
          engine_texts::ByLanguage(GameEnv(), engine_texts::kUpdatingFilesZh, engine_texts::kUpdatingFilesEn), value);
      // Resetting the shared tick delays the first percent text by the interval after each start.
      context_->lastResourceTick = GetTickCount();
      break;
    }
    case kDownloadProgress:
      OnProgress(*report);
      break;
    case kDownloadFailed:
      // The failure is passed to the queue with whether it came from a full disk.
      queue_.OnFailed(task, report->outOfSpace);
      break;
    case kDownloadDone:
      OnDone(task);
      break;
    default:
      break;
  }
}
