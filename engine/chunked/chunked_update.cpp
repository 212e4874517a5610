#include "chunked/chunked_update.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <set>
#include <thread>

#include "archive/extract_target.h"
#include "chunked/chunked_texts.h"
#include "chunked/file_source.h"
#include "chunked/manifest_fetch.h"
#include "chunks/chunk_codec.h"
#include "chunks/chunk_id.h"
#include "chunks/range_plan.h"
#include "codecs/ascii_case.h"
#include "config/engine_config.h"
#include "config/launch_log.h"
#include "digest/stream_digest.h"
#include "game/game_path.h"
#include "release/checksum_list.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "report/progress_values.h"
#include "report/status_report.h"
#include "transfer/down_manager.h"
#include "transfer/move_into_place.h"

namespace {

constexpr char kStoreFolder[] = "update\\chunks";
constexpr int kAttempts = 2;
constexpr DWORD kTextIntervalMs = 500;

// Where a file of a release lives in the game folder: a file of the top
// folder by its name, any other under "maindata\" by its key (as the
// checksum list and the patches place it). "" for a name the engine never
// writes.
std::string InstalledPathOf(const chunks::ManifestFile& file) {
  const std::string path = file.path.find('/') == std::string::npos ? file.path : "maindata\\" + file.key;
  return IsReleaseWritable(path) ? path : std::string();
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

bool SameBytes(const chunks::ChunkId& id, const std::vector<unsigned char>& bytes) {
  return chunks::ChunkIdOf(bytes.data(), bytes.size()) == id;
}

// Where the rebuild writes the file of needs_.rebuild[index].
std::string RebuildPath(size_t index) {
  return std::string(kStoreFolder) + "\\rebuild-" + std::to_string(index) + ".tmp";
}

// What the C library reports when a write or a new file finds no room.
bool IsDiskFullError(int error) { return error == ENOSPC; }

bool ReadAt(std::FILE* file, uint64_t offset, std::vector<unsigned char>* bytes, size_t size) {
  bytes->resize(size);
  return _fseeki64(file, static_cast<int64_t>(offset), SEEK_SET) == 0 &&
         std::fread(bytes->data(), 1, size, file) == size;
}

void ProgressCallback(void* self, CDownManager*, int64_t, int64_t, int) {
  (void)self;  // the ranges are small: the bar moves per range
}

// One file opened for reading, kept open while the next read is of the same
// path (a file's chunks mostly come from the same local file or range).
class KeptOpenFile {
 public:
  std::FILE* Of(const std::string& path) {
    if (!file_ || path != path_) {
      file_.reset(std::fopen(path.c_str(), "rb"));
      path_ = path;
    }
    return file_.get();
  }

 private:
  std::string path_;
  OwnedFile file_;
};

}  // namespace

struct ChunkedUpdate::Readers {
  KeptOpenFile local;
  KeptOpenFile range;
  chunks::ChunkDecoder decoder;
  std::vector<unsigned char> stored;
};

void RemoveChunkStore() {
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA("update\\chunks\\*", &found));
  if (search) {
    std::vector<std::string> files;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(found.cFileName);
    } while (FindNextFileA(search.get(), &found));
    search.reset();
    for (const std::string& name : files) DeleteFileA((std::string(kStoreFolder) + "\\" + name).c_str());
  }
  RemoveDirectoryA(kStoreFolder);
}

ChunkedUpdate::ChunkedUpdate(ChunkedUpdateSetup setup, Finished finished)
    : setup_(std::move(setup)),
      finished_(std::move(finished)),
      runEnded_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

ChunkedUpdate::~ChunkedUpdate() {
  Abort();
  if (HasThread()) WaitForSingleObject(runEnded_.get(), INFINITE);
  Stop();
}

void ChunkedUpdate::Abort() {
  aborted_ = true;
  SetEvent(StopEvent());
  AbortTransfers();
}

void ChunkedUpdate::AbortTransfers() {
  CsLock hold(managerLock_);
  for (CDownManager* manager : managers_) {
    if (manager) manager->Abort();
  }
}

void ChunkedUpdate::Run() {
  ChunkedOutcome outcome;
  std::string why;
  outcome.done = Plan(&why) && FetchRanges(&why) && FetchChecksumList(&why) && RebuildAll(&why) && PlaceFiles(&why);
  if (outcome.done) {
    DeleteRemovedFiles();
    engine_config::WriteCurVer(setup_.choice.server.version.Format());
  }
  if (!Stopped()) {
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
    if (!outcome.done || !KeepRecordedManifest(server)) DeleteFileA(server.c_str());
    outcome.whyNot = why;
    finished_(outcome);
  }
  SetEvent(runEnded_.get());
}

bool ChunkedUpdate::Plan(std::string* why) {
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
  if (!PlanChunkNeeds(installedSource, serverSource, &InstalledPathOf, &IsLocalFile, localMd5, &needs_, why) ||
      Stopped())
    return false;

  // The ranges to ask for, each with the planned chunks it holds.
  for (const chunks::PackRange& planned : chunks::PlanRanges(needs_.FetchSpans())) {
    Range range;
    range.pack = planned.pack;
    range.begin = planned.begin;
    range.end = planned.end;
    char name[128];
    std::snprintf(name, sizeof name, "%s\\%u-%llu-%llu.range", kStoreFolder, planned.pack,
                  static_cast<unsigned long long>(planned.begin), static_cast<unsigned long long>(planned.end));
    range.path = name;
    ranges_.push_back(range);
  }
  auto before = [](const Range& range, const chunks::StoredSpan& span) {
    return range.pack < span.pack || (range.pack == span.pack && range.end <= span.offset);
  };
  for (size_t i = 0; i < needs_.fetch.size(); ++i) {
    const chunks::StoredSpan& span = needs_.fetch[i].stored;
    const auto at = std::lower_bound(ranges_.begin(), ranges_.end(), span, before);
    if (at == ranges_.end() || at->pack != span.pack || at->begin > span.offset) {
      *why = "a planned chunk lies in no range";
      return false;
    }
    at->chunks.push_back(i);
  }
  for (const RebuildFile& file : needs_.rebuild) rebuildTotal_ += file.size;
  char line[512];
  std::snprintf(line, sizeof line, chunked_texts::kLogTaken, setup_.choice.installed.version.Format().c_str(),
                setup_.choice.server.version.Format().c_str(), static_cast<unsigned>(needs_.rebuild.size()),
                static_cast<unsigned>(needs_.trustedFiles.size()), static_cast<unsigned long long>(needs_.localBytes),
                static_cast<unsigned long long>(needs_.fetchedBytes), static_cast<unsigned>(ranges_.size()));
  WriteLaunchLog(line);
  return true;
}

bool ChunkedUpdate::RangeChecksOut(const Range& range) const {
  const OwnedFile file(std::fopen(range.path.c_str(), "rb"));
  if (!file) return false;
  chunks::ChunkDecoder decoder;
  std::vector<unsigned char> stored;
  std::vector<unsigned char> decoded;
  std::string error;
  for (const size_t index : range.chunks) {
    const FetchChunk& chunk = needs_.fetch[index];
    if (Stopped() || !ReadAt(file.get(), chunk.stored.offset - range.begin, &stored, chunk.stored.size) ||
        !decoder.Decode(chunk.codec, stored.data(), stored.size(), chunk.size, &decoded, &error) ||
        !SameBytes(chunk.id, decoded))
      return false;
  }
  return true;
}

bool ChunkedUpdate::FetchRanges(std::string* why) {
  CreateDirectoryA("update", nullptr);
  CreateDirectoryA(kStoreFolder, nullptr);
  // Two transfers at a time, each taking the next range; the first failure
  // ends the other's.
  std::atomic<size_t> next{0};
  std::atomic<uint64_t> done{0};
  CriticalSection failureLock;
  std::string failure;
  auto fetchRanges = [&](int slot) {
    for (size_t i = next++; i < ranges_.size() && !Ending(); i = next++) {
      const Range& range = ranges_[i];
      std::string reason;
      // A range kept by an earlier run is used when every chunk in it checks out.
      if (!RangeChecksOut(range) && !FetchRange(range, slot, &reason)) {
        CsLock hold(failureLock);
        if (!fetchFailed_.exchange(true)) failure = reason;
        AbortTransfers();
        return;
      }
      done += range.end - range.begin;
      Progress(engine_texts::ByLanguage(setup_.gameEnv, engine_texts::kUpdatingZh, engine_texts::kUpdatingEn), done,
               needs_.fetchedBytes);
    }
  };
  std::thread second(fetchRanges, 1);
  fetchRanges(0);
  second.join();
  if (fetchFailed_) *why = failure;
  return !Ending();
}

bool ChunkedUpdate::FetchRange(const Range& range, int slot, std::string* why) {
  const std::string& pack = needs_.packs[range.pack];
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Ending()) return false;
    const std::string& mirror = setup_.mirrors[static_cast<size_t>(attempt) % setup_.mirrors.size()];
    bool outOfSpace = false;
    DeleteFileA(range.path.c_str());
    const auto length = static_cast<int64_t>(range.end - range.begin);
    if (Fetch(slot, mirror + pack, range.path, static_cast<int64_t>(range.begin), length, "",
              static_cast<uint64_t>(length), &outOfSpace) &&
        RangeChecksOut(range))
      return true;
    DeleteFileA(range.path.c_str());
    if (outOfSpace) {
      NoteDiskFull(range.path);
      *why = "disk full while fetching " + pack;
      return false;
    }
  }
  *why = "the chunks at " + std::to_string(range.begin) + "-" + std::to_string(range.end - 1) + " of " + pack +
         " could not be fetched intact from " + std::to_string(kAttempts) + " attempts";
  return false;
}

bool ChunkedUpdate::Fetch(int slot, const std::string& url, const std::string& path, int64_t offset, int64_t length,
                          const std::string& sha256, uint64_t size, bool* outOfSpace) {
  CDownManager manager;
  manager.Setup(url.c_str(), path.c_str(), this, &ProgressCallback, 0, "");
  manager.SetExpectedSha256(sha256);
  manager.SetExpectedSize(size);
  manager.SetRange(offset, length);
  {
    CsLock hold(managerLock_);
    if (Ending()) return false;
    managers_[slot] = &manager;
  }
  manager.Run();
  {
    CsLock hold(managerLock_);
    managers_[slot] = nullptr;
  }
  DeleteFileA(manager.TemporaryPath());  // what a failed transfer left
  *outOfSpace = manager.OutOfSpace();
  return manager.Status() == kDownStatusDone && !Ending();
}

bool ChunkedUpdate::FetchChecksumList(std::string* why) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (Stopped()) return false;
    const std::string& mirror = setup_.mirrors[static_cast<size_t>(attempt) % setup_.mirrors.size()];
    bool outOfSpace = false;
    if (Fetch(0, mirror + setup_.checksumList, setup_.checksumList, 0, 0, setup_.checksumListSha256,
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
    std::unique_ptr<Readers>& readers;
    ~CloseReaders() { readers.reset(); }
  } closeReaders{readers_};
  // The server manifest once more, as a stream: the chunks of each file to
  // rebuild, in order.
  const OwnedFile server(std::fopen(ManifestLocalPath(setup_.choice.server).c_str(), "rb"));
  if (!server) {
    *why = "the server manifest cannot be opened";
    return false;
  }
  FileSource source(server.get());
  chunks::ManifestReader reader(source);
  chunks::ManifestHeader header;
  chunks::ManifestFile file;
  if (!reader.ReadHeader(&header)) {
    *why = reader.Error();
    return false;
  }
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
  if (!readers_) readers_ = std::make_unique<Readers>();
  if (const LocalChunk* local = needs_.FindLocal(chunk.id)) {
    std::FILE* file = readers_->local.Of(needs_.trustedFiles[local->file]);
    if (file && ReadAt(file, local->offset, bytes, local->size) && SameBytes(chunk.id, *bytes)) return true;
  }
  // From the store: the range that holds its stored form.
  auto before = [](const Range& range, const chunks::ChunkRef& ref) {
    return range.pack < ref.pack || (range.pack == ref.pack && range.end <= ref.packOffset);
  };
  const auto range = std::lower_bound(ranges_.begin(), ranges_.end(), chunk, before);
  if (range != ranges_.end() && range->pack == chunk.pack && range->begin <= chunk.packOffset) {
    std::FILE* file = readers_->range.Of(range->path);
    std::vector<unsigned char>& stored = readers_->stored;
    std::string error;
    if (file && ReadAt(file, chunk.packOffset - range->begin, &stored, chunk.storedSize) &&
        readers_->decoder.Decode(chunk.codec, stored.data(), stored.size(), chunk.size, bytes, &error) &&
        SameBytes(chunk.id, *bytes))
      return true;
  }
  *why = "chunk " + chunks::HexOf(chunk.id) + " is neither in a local file nor in the fetched ranges";
  return false;
}

bool ChunkedUpdate::RebuildOne(size_t index, const std::vector<chunks::ChunkRef>& chunkRefs, std::string* why) {
  const RebuildFile& target = needs_.rebuild[index];
  const std::string temporary = RebuildPath(index);
  OwnedFile out(std::fopen(temporary.c_str(), "wb"));
  if (!out) {
    if (IsDiskFullError(errno)) NoteDiskFull(temporary);
    *why = "cannot create " + temporary;
    return false;
  }
  DigestKinds kinds;
  kinds.md5 = true;
  StreamDigest digest(kinds);
  std::vector<unsigned char> bytes;
  for (const chunks::ChunkRef& chunk : chunkRefs) {
    if (Stopped() || !ReadChunk(chunk, &bytes, why)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size()) {
      if (IsDiskFullError(errno)) NoteDiskFull(temporary);
      *why = "cannot write " + temporary;
      return false;
    }
    digest.Update(bytes.data(), bytes.size());
    rebuiltBytes_ += bytes.size();
    Progress(engine_texts::ByLanguage(setup_.gameEnv, engine_texts::kUpdatingFilesZh, engine_texts::kUpdatingFilesEn),
             rebuiltBytes_, rebuildTotal_);
  }
  FileDigest result;
  if (std::fclose(out.release()) != 0) {
    if (IsDiskFullError(errno)) NoteDiskFull(temporary);
    *why = "cannot write " + temporary;
    return false;
  }
  if (!digest.Finish(&result)) {
    *why = "cannot write " + temporary;
    return false;
  }
  if (result.md5Hex != target.md5) {
    *why = "the rebuilt " + target.path + " does not have its MD5";
    return false;
  }
  rebuilt_.push_back(temporary);
  return true;
}

bool ChunkedUpdate::PlaceFiles(std::string* why) {
  for (size_t i = 0; i < needs_.rebuild.size(); ++i) {
    const std::string& target = needs_.rebuild[i].localPath;  // never one of the engine's own files
    archive::CreateParentFolders(target);
    if (MoveIntoPlace(rebuilt_[i].c_str(), target.c_str())) continue;
    // A file a running program holds (a library of the game, the launcher's
    // own) cannot be replaced, only renamed: it goes aside as the patches'
    // extraction moves it, and the new file takes its name.
    archive::ClearTarget(target);
    if (!MoveIntoPlace(rebuilt_[i].c_str(), target.c_str())) {
      *why = "cannot put " + target + " in place";
      return false;
    }
  }
  return true;
}

void ChunkedUpdate::DeleteRemovedFiles() {
  // The files of the installed version that the server's no longer has.
  std::set<std::string> kept;
  const OwnedFile server(std::fopen(ManifestLocalPath(setup_.choice.server).c_str(), "rb"));
  const OwnedFile installed(std::fopen(ManifestLocalPath(setup_.choice.installed).c_str(), "rb"));
  if (!server || !installed) return;
  FileSource serverSource(server.get());
  FileSource installedSource(installed.get());
  chunks::ManifestReader serverReader(serverSource);
  chunks::ManifestReader installedReader(installedSource);
  chunks::ManifestHeader header;
  chunks::ManifestFile file;
  if (!serverReader.ReadHeader(&header) || !installedReader.ReadHeader(&header)) return;
  while (serverReader.NextFile(&file)) kept.insert(AsciiLower(InstalledPathOf(file)));
  while (installedReader.NextFile(&file)) {
    const std::string path = InstalledPathOf(file);
    if (!path.empty() && kept.count(AsciiLower(path)) == 0) DeleteFileA(path.c_str());
  }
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
