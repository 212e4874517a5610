#include "status/unzip_status.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "release/deletion_lists.h"
#include "config/engine_config.h"
#include "disk/disk_space.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "report/progress_values.h"
#include "config/launch_log.h"
#include "release/patch_name.h"
#include "status/disk_full_report.h"
#include "archive/seven_zip_file.h"
#include "archive/zip_file.h"

namespace {

constexpr char kChecksumList[] = "md5filesdata.dat";

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string Extension(const std::string& path) {
  const size_t dot = path.rfind('.');
  return dot == std::string::npos ? std::string() : path.substr(dot);
}

}  // namespace

CUnZipStatus::CUnZipStatus(StateContext* context, CPatchList* patchList)
    : CStatusBase(context), patchList_(patchList) {}

CUnZipStatus::~CUnZipStatus() {
  stop_ = true;
  task_.reset();  // stops the worker before this state's members go
}

int CUnZipStatus::Enter() {
  task_.reset(new UnzipTask(this));
  return task_->Start() ? 1 : 0;
}

CUnZipStatus::Outcome CUnZipStatus::Extract(const std::string& path) {
  const std::string extension = Extension(path);
  if (extension == ".zip") {
    CZipFile archive;
    if (!archive.Open(path.c_str())) return Outcome::kFailed;
    if (archive.ExtractAll(this)) return Outcome::kDone;
    if (archive.Cancelled()) return Outcome::kStopped;
    // Why, as for a 7z archive: the entry refused or not written.
    WriteLaunchLog((path + " cannot be extracted" + archive.Message()).c_str());
    return archive.OutOfSpace() ? Outcome::kOutOfSpace : Outcome::kFailed;
  }
  if (extension == ".7z") {
    C7ZipFile archive(path.c_str());
    if (archive.ExtractAll(this)) return Outcome::kDone;
    if (archive.Cancelled()) return Outcome::kStopped;
    WriteLaunchLog(archive.Message().c_str());
    return archive.OutOfSpace() ? Outcome::kOutOfSpace : Outcome::kFailed;
  }
  return Outcome::kDone;  // other extensions are not archives: nothing to extract
}

int CUnZipStatus::Work() {
  // The patches downloaded so far: those of earlier rounds are extracted and
  // gone (the checksum list, which stays, is always the last patch).
  std::vector<std::string> paths;
  const int ready = std::min(patchList_->readyPatches, patchList_->PatchCount());
  for (int i = 0; i < ready; ++i) {
    const CPatch& patch = patchList_->patches[i];
    const std::string path = patch.localFolder + patch.src;
    if (FileExists(path)) paths.push_back(path);
  }
  PostStatusReport(hostWindow_, kProgressMain, engine_texts::kWaitingForExtracting, -1);

  const std::string firstPatch = std::string("update\\") + patchList_->firstPatchName;
  CVersion reached;  // the to version of the last archive applied
  for (const std::string& path : paths) {
    if (stop_) break;
    const Outcome outcome = Extract(path);
    // Stopped half way (the player closed the launcher): neither success nor
    // failure is recorded. The archive stays complete in the update folder,
    // CurVer and FIRST_PATCH_BQ stay, so the next run finds nothing to download and
    // extracts this archive again from its first entry. No "unpatchend":
    // the patches are not all applied.
    if (outcome == Outcome::kStopped) return 0;
    if (outcome == Outcome::kOutOfSpace) {
      // The archive is sound: it stays, and the next run extracts it again
      // from its start once there is room (no new download).
      ReportDiskFull(hostWindow_, GameEnv(), path.c_str());
      return 0;
    }
    if (outcome == Outcome::kFailed) {
      PostStatusReport(hostWindow_, kProgressMain, engine_texts::kDecompressionFailure, -1);
      DeleteFileA(path.c_str());  // the next run downloads it again
      return 0;                   // the update does not go on in this run
    }
    // Recorded first, the archive deleted last: a kill at any instant leaves
    // either the archive (extracted again by the next run, nothing fetched)
    // or its records, and the next run removes an archive left over from a
    // run that recorded it (RemoveStaleUpdateFiles).
    if (path != firstPatch && path != kChecksumList) reached = ParsePatchVersions(path).to;
    ApplyDeletionLists();
    // The base patch is installed: FIRST_PATCH_BQ cleared.
    const bool recorded =
        (reached.IsZero() || engine_config::WriteCurVer(reached.Format())) &&
        (path != firstPatch || engine_config::WriteText(engine_config::kGameConfig, "FIRST_PATCH_BQ", ""));
    if (!recorded) {
      // Without its records the archive is all the next run has: it stays
      // and is extracted again.
      RecordRefused(path);
      return 0;
    }
    PostStatusReport(hostWindow_, kProgressOverall, "", 0);
    if (path != kChecksumList) DeleteFileA(path.c_str());
  }
  if (!reached.IsZero()) engine_config::WriteCurVer(reached.Format());
  PostStatusReport(hostWindow_, kProgressMain, engine_texts::kMarkerUnpatchEnd, -1);
  return 0;
}

void CUnZipStatus::RecordRefused(const std::string& path) {
  if (disk_space::FailedForSpace(std::string(engine_config::kGameConfig), 0)) {
    ReportDiskFull(hostWindow_, GameEnv(), engine_config::kGameConfig);
    return;
  }
  char line[MAX_PATH + 96];
  std::snprintf(line, sizeof line, "cannot write %s: %s stays for the next run", engine_config::kGameConfig,
                path.c_str());
  WriteLaunchLog(line);
  PostStatusReport(hostWindow_, kProgressMain, engine_texts::kDecompressionFailure, -1);
}

void CUnZipStatus::OnUnzipProgress(int total, int current, const char*) {
  char text[kStatusTextSize];
  std::snprintf(text, sizeof text,
                engine_texts::ByLanguage(GameEnv(), engine_texts::kUnzipProgressZh, engine_texts::kUnzipProgressEn),
                current, total);
  const int value = progress_values::Fraction(current, total);
  PostStatusReport(hostWindow_, kProgressMain, text, value);
}
