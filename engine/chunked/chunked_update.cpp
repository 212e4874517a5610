#include "chunked/chunked_update.h"

#include <cstdio>

#include "archive/extract_target.h"
#include "chunked/chunked_texts.h"
#include "chunked/file_source.h"
#include "chunked/manifest_check.h"
#include "chunked/manifest_fetch.h"
#include "chunked/moves_record_file.h"
#include "chunked/page_fetch.h"
#include "chunked/paged_rebuild.h"
#include "chunked/rebuilt_file.h"
#include "chunked/removed_files.h"
#include "chunks/chunk_id.h"
#include "config/engine_config.h"
#include "config/launch_log.h"
#include "digest/stream_digest.h"
#include "disk/disk_space.h"
#include "game/game_path.h"
#include "game/release_writable.h"
#include "release/checksum_list.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "report/progress_values.h"
#include "report/status_report.h"
#include "transfer/move_into_place.h"

namespace {

constexpr int kAttempts = 2;
constexpr DWORD kTextIntervalMs = 500;

// Where a file of a release lives in the game folder: a file of the top
// folder by its name, any other under "maindata\" by its key (as the
// checksum list and the patches place it). "" for a name the engine never
// writes.
std::string InstalledPathOf(const chunks::ManifestFile& file) {
  const std::string path = file.path.find('/') == std::string::npos ? file.path : "maindata\\" + file.key;
  return IsReleaseWritableHere(path) ? path : std::string();
}

std::string Md5OfFile(const std::string& path, const std::atomic<bool>* stop) {
  const OwnedFile file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::string();
  DigestKinds kinds;
  kinds.md5 = true;
  StreamDigest digest(kinds);
  FileDigest result;
  if (!digest.UpdateToEndOfFile(file.get(), stop) || !digest.Finish(&result)) return std::string();
  return result.md5Hex;
}

bool IsLocalFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Where the rebuild writes the file of needs_.rebuild[index].
std::string RebuildPath(size_t index) {
  return std::string(kChunkStoreFolder) + "\\rebuild-" + std::to_string(index) + ".tmp";
}

}  // namespace

ChunkedUpdate::ChunkedUpdate(ChunkedUpdateSetup setup, Finished finished)
    : setup_(std::move(setup)),
      finished_(std::move(finished)),
      ranges_(setup_.mirrors),
      runEnded_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

ChunkedUpdate::~ChunkedUpdate() {
  Abort();
  if (HasThread()) WaitForSingleObject(runEnded_.get(), INFINITE);
  Stop();
}

void ChunkedUpdate::Abort() {
  aborted_ = true;
  SetEvent(StopEvent());
  ranges_.Abort();
}

void ChunkedUpdate::Run() {
  ChunkedOutcome outcome;
  std::string why;
  outcome.done = Plan(&why) && FetchRanges(&why) && FetchChecksumList(&why) && RebuildAll(&why) && RecordMoves(&why) &&
                 PlaceFiles(&why) && DeleteRemovedFiles(&why);
  // Recorded last. A full disk that refuses the record stops the update like
  // a refused file: the next run finds the files in place whole. The record
  // of the moves goes only once the version its files belong to is
  // recorded: until then a run reads each of them.
  if (outcome.done) {
    if (engine_config::WriteCurVer(setup_.choice.server.version.Format())) {
      RemoveMovesRecord();
    } else {
      outcome.done = false;
      why = std::string("cannot write ") + engine_config::kGameConfig;
      if (disk_space::FailedForSpace(std::string(engine_config::kGameConfig), 0))
        NoteDiskFull(engine_config::kGameConfig);
    }
  }
  if (!Stopped()) {
    paged_.reset();  // its spill file goes before the store it lies in
    outcome.patchesCheaper = patchesCheaper_;
    {
      CsLock hold(progressLock_);
      outcome.diskFullPath = outcome.done ? std::string() : diskFullPath_;
    }
    if (outcome.diskFullPath.empty()) {
      // Recorded, or left to the patches: the store has served either way.
      RemoveChunkStore();
    } else {
      // Stopped by a full disk: the fetched ranges stay for the next run,
      // the half-rebuilt files go to give the room back.
      RemoveRebuiltFiles();
    }
    DeleteFileA(ManifestLocalPath(setup_.choice.installed).c_str());
    // The recorded version's manifest stays for the next update.
    const std::string server = ManifestLocalPath(setup_.choice.server);
    // (A root is not kept: the next update compares pages again.)
    if (!outcome.done || setup_.choice.paged || !KeepRecordedManifest(server)) DeleteFileA(server.c_str());
    outcome.whyNot = why;
    finished_(outcome);
  }
  SetEvent(runEnded_.get());
}

bool ChunkedUpdate::PlanPaged(std::string* why) {
  chunks::PageRoot installed;
  chunks::PageRoot server;
  if (!ReadPageRootFile(ManifestLocalPath(setup_.choice.installed), &installed, why) ||
      !ReadPageRootFile(ManifestLocalPath(setup_.choice.server), &server, why))
    return false;
  PageRangeFetch pages(ranges_, setup_.mirrors);
  auto plan = std::make_unique<PagedPlan>();
  UnsettledFiles unsettled;
  for (const MovedFile& file : moves_.Files()) unsettled.paths.push_back(file.localPath);
  const std::atomic<bool>* stop = &aborted_;
  unsettled.md5 = [stop](const std::string& path) { return Md5OfFile(path, stop); };
  // The chunk records of the pages that differ wait in the store, not in
  // memory, until their file is rebuilt.
  const std::string spillPath = std::string(kChunkStoreFolder) + "\\plan.spill";
  CreateDirectoryA("update", nullptr);
  CreateDirectoryA(kChunkStoreFolder, nullptr);
  if (!PlanFromPages(installed, server, pages, &InstalledPathOf, &IsLocalFile, spillPath, plan.get(), why, unsettled)) {
    if (pages.DiskFull() || disk_space::FailedForSpace(spillPath, 0)) NoteDiskFull(kChunkStoreFolder);
    return false;
  }
  char line[256];
  std::snprintf(line, sizeof line, chunked_texts::kLogPages, static_cast<unsigned long long>(plan->pagesFetched),
                static_cast<unsigned long long>(pages.RequestBytes()),
                static_cast<unsigned long long>(pages.Requests()));
  WriteLaunchLog(line);
  pageBytes_ = pages.RequestBytes();
  needs_ = ChunkNeeds();
  needs_.packs = plan->packs;
  needs_.fetch.swap(plan->fetch);
  needs_.localBytes = plan->copiedBytes + plan->localBytes;
  needs_.fetchedBytes = plan->fetchedBytes;
  for (const PagedRebuild& file : plan->rebuild) {
    needs_.rebuild.push_back(file.file);
    if (!file.localPath.empty()) needs_.trustedFiles.push_back(file.localPath);
  }
  paged_ = std::move(plan);
  return true;
}

bool ChunkedUpdate::CheaperThanPatches(uint64_t pageBytes, std::string* why) {
  const uint64_t chunked = setup_.manifestBytes + pageBytes + ranges_.StoredBytes();
  char line[512];
  std::snprintf(line, sizeof line, setup_.patchBytes ? chunked_texts::kLogCompared : chunked_texts::kLogNotCompared,
                static_cast<unsigned long long>(chunked), static_cast<unsigned long long>(pageBytes),
                static_cast<unsigned long long>(setup_.patchBytes));
  WriteLaunchLog(line);
  if (setup_.patchBytes == 0 || chunked <= setup_.patchBytes) return true;
  char reason[256];
  std::snprintf(reason, sizeof reason, chunked_texts::kWhyPatchesSmaller,
                static_cast<unsigned long long>(setup_.patchBytes), static_cast<unsigned long long>(chunked));
  std::snprintf(line, sizeof line, chunked_texts::kLogNotTaken, reason);
  WriteLaunchLog(line);
  patchesCheaper_ = true;
  *why = reason;
  return false;
}

bool ChunkedUpdate::Plan(std::string* why) {
  // Files an earlier run was moving when it was cut short hold bytes that
  // neither manifest describes for certain: each is read, none is trusted.
  if (ReadMovesRecord(&moves_) == MovesRecordState::kUnreadable) {
    *why = std::string(kMovesRecordPath) + " of an interrupted step cannot be read";
    return false;
  }
  if (!moves_.Empty()) {
    char line[256];
    std::snprintf(line, sizeof line, chunked_texts::kLogInterrupted, static_cast<unsigned>(moves_.Files().size()));
    WriteLaunchLog(line);
  }
  if (setup_.choice.paged) {
    if (!PlanPaged(why) || Stopped()) return false;
  } else {
    const OwnedFile installed(std::fopen(ManifestLocalPath(setup_.choice.installed).c_str(), "rb"));
    const OwnedFile server(std::fopen(ManifestLocalPath(setup_.choice.server).c_str(), "rb"));
    if (!installed || !server) {
      *why = "a fetched manifest cannot be opened";
      return false;
    }
    FileSource installedSource(installed.get());
    FileSource serverSource(server.get());
    const std::atomic<bool>* stop = &aborted_;
    const LocalMd5 localMd5 = [stop](const std::string& path) { return Md5OfFile(path, stop); };
    const Unsettled unsettled = [this](const std::string& path) { return moves_.Names(path); };
    if (!PlanChunkNeeds(installedSource, serverSource, &InstalledPathOf, &IsLocalFile, localMd5, &needs_, why,
                        unsettled) ||
        Stopped())
      return false;
  }

  // The ranges to ask for, each with the planned chunks it holds.
  if (!ranges_.Plan(needs_.packs, needs_.fetch, why)) return false;
  // The paged path is compared with the patches before anything but its
  // pages is fetched. The flat path (releases built before pages) is not: its
  // manifests are fetched whole before any plan, and it keeps the behaviour
  // such releases were tested with.
  if (setup_.choice.paged && !CheaperThanPatches(pageBytes_, why)) return false;
  for (const RebuildFile& file : needs_.rebuild) rebuildTotal_ += file.size;
  char line[512];
  std::snprintf(line, sizeof line, chunked_texts::kLogTaken, setup_.choice.installed.version.Format().c_str(),
                setup_.choice.server.version.Format().c_str(), static_cast<unsigned>(needs_.rebuild.size()),
                static_cast<unsigned>(needs_.trustedFiles.size()), static_cast<unsigned long long>(needs_.localBytes),
                static_cast<unsigned long long>(needs_.fetchedBytes), static_cast<unsigned>(ranges_.RangeCount()));
  WriteLaunchLog(line);
  return true;
}

bool ChunkedUpdate::FetchRanges(std::string* why) {
  const char* text = engine_texts::ByLanguage(setup_.gameEnv, engine_texts::kUpdatingZh, engine_texts::kUpdatingEn);
  if (ranges_.FetchAll([this, text](uint64_t done, uint64_t) { Progress(text, done, needs_.fetchedBytes); }, why))
    return true;
  if (!ranges_.DiskFullPath().empty()) NoteDiskFull(ranges_.DiskFullPath());
  return false;
}

bool ChunkedUpdate::FetchChecksumList(std::string* why) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Stopped()) return false;
    const std::string& mirror = setup_.mirrors[static_cast<size_t>(attempt) % setup_.mirrors.size()];
    bool outOfSpace = false;
    if (ranges_.FetchFile(mirror + setup_.checksumList, setup_.checksumList, setup_.checksumListSha256,
                          setup_.checksumListSize, &outOfSpace) &&
        IsChecksumListFile(setup_.checksumList.c_str()))
      return true;
    DeleteFileA(setup_.checksumList.c_str());
    if (outOfSpace) {
      NoteDiskFull(setup_.checksumList);
      break;
    }
  }
  *why = setup_.checksumList + " could not be fetched";
  return false;
}

bool ChunkedUpdate::RebuildAll(std::string* why) {
  // The files read stay open only while the rebuild runs: Windows moves no
  // file over an open one, nor deletes an open range.
  struct CloseReaders {
    ChunkedUpdate& update;
    ~CloseReaders() {
      update.localReader_.reset();
      update.ranges_.CloseReaders();
    }
  } closeReaders{*this};
  if (paged_) {
    for (size_t i = 0; i < paged_->rebuild.size(); ++i) {
      if (!RebuildPaged(i, why)) return false;
    }
    return true;
  }
  // The server manifest once more, as a stream: the chunks of each file to
  // rebuild, in order.
  ManifestFileReader server(ManifestLocalPath(setup_.choice.server));
  if (!server.Open(why)) return false;
  chunks::ManifestReader& reader = server.Reader();
  chunks::ManifestFile file;
  size_t next = 0;
  std::vector<chunks::ChunkRef> chunkRefs;
  while (next < needs_.rebuild.size() && reader.NextFile(&file)) {
    if (file.path != needs_.rebuild[next].path) continue;
    chunkRefs.clear();
    chunks::ChunkRef chunk;
    // The records of one file: 64 bytes per 16 KiB of it on average.
    while (reader.NextChunk(&chunk)) chunkRefs.push_back(chunk);
    if (!reader.Error().empty() || !RebuildOne(next, chunkRefs, why)) {
      if (why->empty()) *why = reader.Error();
      return false;
    }
    ++next;
  }
  if (next < needs_.rebuild.size()) {
    *why = "the server manifest changed while it was read";
    return false;
  }
  return true;
}

bool ChunkedUpdate::ReadChunk(const chunks::ChunkRef& chunk, std::vector<unsigned char>* bytes, std::string* why) {
  if (!localReader_) localReader_ = std::make_unique<KeptOpenFile>();
  if (const LocalChunk* local = needs_.FindLocal(chunk.id)) {
    std::FILE* file = localReader_->Of(needs_.trustedFiles[local->file]);
    if (file && ReadAt(file, local->offset, bytes, local->size) && SameBytes(chunk.id, *bytes)) return true;
  }
  // From the store: the range that holds its stored form.
  if (ranges_.ReadChunk(chunk, bytes)) return true;
  *why = "chunk " + chunks::HexOf(chunk.id) + " is neither in a local file nor in the fetched ranges";
  return false;
}

bool ChunkedUpdate::RebuildOne(size_t index, const std::vector<chunks::ChunkRef>& chunkRefs, std::string* why) {
  const RebuildFile& target = needs_.rebuild[index];
  const std::string temporary = RebuildPath(index);
  RebuiltFile out;
  std::vector<unsigned char> bytes;
  bool written = out.Create(temporary, why);
  for (size_t i = 0; i < chunkRefs.size() && written; ++i) {
    if (Stopped() || !ReadChunk(chunkRefs[i], &bytes, why)) return false;
    written = out.Append(bytes, why);
    rebuiltBytes_ += bytes.size();
    Progress(engine_texts::ByLanguage(setup_.gameEnv, engine_texts::kUpdatingFilesZh, engine_texts::kUpdatingFilesEn),
             rebuiltBytes_, rebuildTotal_);
  }
  if (!written || !out.Finish(target.md5, target.path, why)) {
    if (out.DiskFull()) NoteDiskFull(temporary);
    return false;
  }
  rebuilt_.push_back(temporary);
  return true;
}

bool ChunkedUpdate::RecordMoves(std::string* why) {
  if (Stopped()) return false;
  MovesRecord record = moves_;
  for (const RebuildFile& file : needs_.rebuild) record.Add({file.localPath, file.md5});
  if (record.Empty()) return true;  // nothing to move, nothing in doubt
  bool diskFull = false;
  if (!WriteMovesRecord(record, why, &diskFull)) {
    // Nothing is moved without the record: the game stays as it was.
    if (diskFull) NoteDiskFull(kMovesRecordPath);
    return false;
  }
  moves_ = std::move(record);
  return true;
}

bool ChunkedUpdate::RebuildPaged(size_t index, std::string* why) {
  PagedRebuild plan;
  if (!paged_->Load(index, &plan, why)) return false;
  const std::string temporary = RebuildPath(index);
  RebuiltFile out;
  bool written = out.Create(temporary, why);
  if (written) {
    // The local form read once, front to back but for the chunks of its
    // differing pages; each fetched chunk decoded from its range.
    const OwnedFile local(plan.localPath.empty() ? nullptr : std::fopen(plan.localPath.c_str(), "rb"));
    const char* text =
        engine_texts::ByLanguage(setup_.gameEnv, engine_texts::kUpdatingFilesZh, engine_texts::kUpdatingFilesEn);
    written = RebuildFromPlan(
        plan, local.get(),
        [this](const chunks::ChunkRef& chunk, std::vector<unsigned char>* bytes) {
          return ranges_.ReadChunk(chunk, bytes);
        },
        [this, &out, text](const std::vector<unsigned char>& bytes, std::string* failure) {
          if (!out.Append(bytes, failure)) return false;
          rebuiltBytes_ += bytes.size();
          Progress(text, rebuiltBytes_, rebuildTotal_);
          return true;
        },
        aborted_, why);
  }
  if (!written || !out.Finish(plan.file.md5, plan.file.path, why)) {
    if (out.DiskFull()) NoteDiskFull(temporary);
    return false;
  }
  rebuilt_.push_back(temporary);
  return true;
}

bool ChunkedUpdate::PlaceFiles(std::string* why) {
  for (size_t i = 0; i < needs_.rebuild.size(); ++i) {
    const std::string& target = needs_.rebuild[i].localPath;  // never one of the engine's own files
    // A new folder, or a new name in a folder, may be refused by a full disk.
    const unsigned long folderError = archive::CreateParentFolders(target);
    if (MoveIntoPlace(rebuilt_[i].c_str(), target.c_str())) continue;
    // A file a running program holds (a library of the game, the launcher's
    // own) cannot be replaced, only renamed: it goes aside as the patches'
    // extraction moves it, and the new file takes its name.
    archive::ClearTarget(target);
    if (!MoveIntoPlace(rebuilt_[i].c_str(), target.c_str())) {
      if (folderError != ERROR_SUCCESS) SetLastError(folderError);
      if (disk_space::FailedForSpace(target, 0)) NoteDiskFull(target);
      *why = "cannot put " + target + " in place";
      return false;
    }
  }
  return true;
}

bool ChunkedUpdate::DeleteRemovedFiles(std::string* why) {
  if (paged_) {
    // The installed files the server version no longer lists (named by the
    // pages that differ, their paths checked as every path).
    for (const std::string& path : paged_->removed) DeleteFileA(path.c_str());
    return true;
  }
  // The files of the installed version that the server's no longer has, and
  // those an interrupted step added that it does not list.
  const OwnedFile server(std::fopen(ManifestLocalPath(setup_.choice.server).c_str(), "rb"));
  const OwnedFile installed(std::fopen(ManifestLocalPath(setup_.choice.installed).c_str(), "rb"));
  if (!server || !installed) {
    *why = "a fetched manifest cannot be opened to delete the files the step removes";
    return false;
  }
  FileSource serverSource(server.get());
  FileSource installedSource(installed.get());
  std::vector<std::string> removed;
  if (!ListRemovedFiles(installedSource, serverSource, &InstalledPathOf, moves_, &removed, why)) {
    *why = "the files the step removes are not known (" + *why + ")";
    return false;
  }
  for (const std::string& path : removed) DeleteFileA(path.c_str());
  return true;
}

void ChunkedUpdate::NoteDiskFull(const std::string& path) {
  CsLock hold(progressLock_);
  if (diskFullPath_.empty()) diskFullPath_ = path;
}

void ChunkedUpdate::RemoveRebuiltFiles() {
  for (size_t i = 0; i < needs_.rebuild.size(); ++i) DeleteFileA(RebuildPath(i).c_str());
}

void ChunkedUpdate::Progress(const char* text, uint64_t part, uint64_t whole) {
  CsLock hold(progressLock_);
  const int value = progress_values::Fraction(static_cast<double>(part), static_cast<double>(whole ? whole : 1));
  const DWORD now = GetTickCount();
  if (now - lastTextTick_ < kTextIntervalMs && part < whole) return;
  lastTextTick_ = now;
  char line[kStatusTextSize];
  std::snprintf(line, sizeof line, "%s %d%%", text, value / 100);
  PostStatusReport(setup_.hostWindow, kProgressMain, line, value);
  PostStatusReport(setup_.hostWindow, kProgressOverall, "", value);
}
