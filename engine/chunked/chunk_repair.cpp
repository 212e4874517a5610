/*
 * Repairs damaged game files from a chunked release, one target at a time, and hands back the ones
 * it cannot repair to be fetched whole. Run fetches the manifest once and keeps its pack names.
 * For each target, RepairOne streams the manifest to that file's chunk records, checks which
 * chunks the local bytes still hold, and plans and fetches the rest through ranges_. Rebuild then
 * writes every chunk in order into one shared temporary file, checks its MD5, records the move and
 * moves the file over the target. Abort sets a flag that each loop polls. Progress feeds both
 * bars, throttled by tick count.
 */
#include "chunked/chunk_repair.h"

#include <cstdio>
#include <memory>
#include <set>
#include <utility>

#include "chunked/chunk_file_io.h"
#include "chunked/chunked_texts.h"
#include "chunked/manifest_choice.h"
#include "chunked/manifest_fetch.h"
#include "chunked/moves_record_file.h"
#include "chunked/rebuilt_file.h"
#include "config/launch_log.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "report/progress_values.h"
#include "report/status_report.h"
#include "transfer/move_into_place.h"

namespace {

// Progress posts its text at most once per this interval, except the final call where part reaches
// whole.
constexpr DWORD kTextIntervalMs = 500;
// The manifest wait wakes this often to see aborted_, so a stop is noticed within about this
// delay.
constexpr DWORD kStopPollMs = 50;
// A relative path shared by every target; Run deletes it after each failed repair, so one target's
// leftovers never reach the next.
constexpr char kRebuilt[] = "update\\chunks\\repair.tmp";

// Formats both strings into a 1024-byte line; snprintf cuts a longer result short.
void LogLine(const char* format, const std::string& first, const std::string& second) {
  char line[1024];
  std::snprintf(line, sizeof line, format, first.c_str(), second.c_str());
  WriteLaunchLog(line);
}

}  // namespace

ChunkRepair::ChunkRepair(std::vector<std::string> mirrors, ChunkManifestRef manifest, HWND hostWindow, int gameEnv)
    : mirrors_(std::move(mirrors)),
      manifest_(std::move(manifest)),
      hostWindow_(hostWindow),
      gameEnv_(gameEnv),
      ranges_(mirrors_) {}

void ChunkRepair::Abort() {
  aborted_ = true;
  ranges_.Abort();
}

std::vector<std::size_t> ChunkRepair::Run(const std::vector<RepairTarget>& targets) {
  std::vector<std::size_t> whole;
  std::string why;
  const bool usable = FetchManifest(&why);
  // An aborted fetch gets no log line; the loop below then returns every target.
  if (!usable && !aborted_) {
    LogLine(chunked_texts::kLogRepairNotTaken, why, std::to_string(targets.size()));
  }
  files_ = targets.size();
  for (std::size_t i = 0; i < targets.size(); ++i) {
    why.clear();
    // Once usable is false or aborted_ is set, RepairOne is not called: each remaining index goes
    // to whole, with a log line only when not aborted.
    if (usable && !aborted_ && RepairOne(targets[i], i, targets.size(), &why)) {
      ++repaired_;
      char line[512];
      std::snprintf(line, sizeof line, chunked_texts::kLogRepaired, targets[i].localPath.c_str());
      WriteLaunchLog(line);
      continue;
    }
    // Whatever a failed try left is of no use to the whole-file fetch.
    DeleteFileA(kRebuilt);
    if (usable && !aborted_) LogLine(chunked_texts::kLogRepairFailed, targets[i].localPath, why);
    whole.push_back(i);
  }
  if (!aborted_) {
    // On a normal end the store and manifest go; after an abort they are left in place.
    RemoveChunkStore();
    // The manifest, and the partial file a failed fetch of it leaves: the
    // next run fetches it anew.
    const std::string manifest = ManifestLocalPath(manifest_);
    DeleteFileA(manifest.c_str());
    DeleteFileA((manifest + ".tmp").c_str());
  }
  return whole;
}

bool ChunkRepair::FetchManifest(std::string* why) {
  if (mirrors_.empty() || ManifestLocalPath(manifest_).empty()) {
    *why = "no usable manifest source";
    return false;
  }
  ManifestFetchResult result;
  // Manual-reset and unsignaled, so a callback firing before the wait still leaves it signaled.
  const ScopedHandle fetched(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  {
    ManifestFetch fetch(mirrors_, manifest_, [&result, &fetched](const ManifestFetchResult& outcome) {
      result = outcome;
      SetEvent(fetched.get());
    });
    if (!fetch.Start()) {
      *why = "no mirror";
      return false;
    }
    // Returns when the callback signals or aborted_ is set.
    while (!aborted_ && WaitForSingleObject(fetched.get(), kStopPollMs) == WAIT_TIMEOUT) {}
  }  // the fetch's tasks are stopped and waited for here
  // result is read only after the scope, so the callback no longer writes it.
  if (aborted_) return false;
  if (!result.usable) {
    *why = result.whyNot;
    return false;
  }
  // The pack names, for the range requests.
  ManifestFileReader manifest(ManifestLocalPath(manifest_));
  if (!manifest.Open(why)) return false;
  for (const chunks::PackRef& pack : manifest.Header().packs) packs_.push_back(pack.name);
  return true;
}

// Streams the manifest from its start on each call; the first file with the target's key decides
// the outcome, and a differing MD5 refuses it rather than searching on.
bool ChunkRepair::ReadRecords(const RepairTarget& target, std::vector<chunks::ChunkRef>* records,
                              std::string* why) const {
  ManifestFileReader manifest(ManifestLocalPath(manifest_));
  if (!manifest.Open(why)) return false;
  chunks::ManifestReader& reader = manifest.Reader();
  chunks::ManifestFile listed;
  while (reader.NextFile(&listed)) {
    if (listed.key != target.key) continue;
    if (listed.md5 != target.md5) {
      *why = "the manifest lists it with another MD5";
      return false;
    }
    chunks::ChunkRef chunk;
    while (reader.NextChunk(&chunk)) records->push_back(chunk);
    if (!reader.Error().empty()) {
      *why = "manifest: " + reader.Error();
      return false;
    }
    return true;
  }
  *why = reader.Error().empty() ? "the manifest does not list it" : "manifest: " + reader.Error();
  return false;
}

bool ChunkRepair::RepairOne(const RepairTarget& target, std::size_t index, std::size_t count, std::string* why) {
  file_ = index;
  // The overall bar starts at the value of the files before this one.
  PostStatusReport(hostWindow_, kProgressOverall, "",
                   progress_values::FilesValue(static_cast<int>(index), static_cast<int>(count)));
  PostStatusReport(hostWindow_, kProgressMain,
                   engine_texts::ByLanguage(gameEnv_, engine_texts::kUpdatingFilesZh, engine_texts::kUpdatingFilesEn),
                   0);
  std::vector<chunks::ChunkRef> records;
  if (!ReadRecords(target, &records, why)) return false;

  // The chunks whose local bytes still give their SHA-256 are kept; the
  // stored forms of the others are fetched, each once.
  std::vector<bool> atHand(records.size(), false);
  std::vector<FetchChunk> fetch;
  std::set<std::pair<std::uint32_t, std::uint64_t>> planned;
  uint64_t fileSize = 0;
  {
    // A missing local file gives a null handle, so no chunk is at hand and every stored form is
    // fetched.
    const OwnedFile local(std::fopen(target.localPath.c_str(), "rb"));
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (aborted_) return false;
      const chunks::ChunkRef& chunk = records[i];
      fileSize += chunk.size;
      atHand[i] = local && ReadAt(local.get(), chunk.fileOffset, &bytes, chunk.size) && SameBytes(chunk.id, bytes);
      // Deduplicated by pack and offset, so chunks sharing one stored form fetch it once. A chunk
      // at hand never enters the set, so a later copy of it that fails locally is still fetched.
      if (atHand[i] || !planned.insert({chunk.pack, chunk.packOffset}).second) continue;
      FetchChunk needed;
      needed.stored = {chunk.pack, chunk.packOffset, chunk.storedSize};
      needed.id = chunk.id;
      needed.size = chunk.size;
      needed.codec = chunk.codec;
      fetch.push_back(needed);
    }
  }
  if (!ranges_.Plan(packs_, fetch, why)) return false;
  const uint64_t stored = ranges_.StoredBytes();
  // The bar runs over the bytes fetched, then over the bytes written.
  if (!ranges_.FetchAll([this, fileSize, stored](uint64_t done, uint64_t) { Progress(done, stored + fileSize); }, why))
    return false;
  return Rebuild(target, records, atHand, why);
}

bool ChunkRepair::Rebuild(const RepairTarget& target, const std::vector<chunks::ChunkRef>& records,
                          const std::vector<bool>& atHand, std::string* why) {
  // The range files stay open only while the file is rebuilt: Windows
  // deletes no open file.
  struct CloseReaders {
    RangeFetch& ranges;
    ~CloseReaders() { ranges.CloseReaders(); }
  } closeReaders{ranges_};
  {
    RebuiltFile out;
    const OwnedFile local(std::fopen(target.localPath.c_str(), "rb"));
    if (!out.Create(kRebuilt, why)) return false;
    std::vector<unsigned char> bytes;
    const uint64_t stored = ranges_.StoredBytes();
    uint64_t written = 0;
    uint64_t whole = 0;
    // The sum of the chunk sizes, equal to fileSize in RepairOne.
    for (const chunks::ChunkRef& chunk : records) whole += chunk.size;
    for (std::size_t i = 0; i < records.size(); ++i) {
      if (aborted_) return false;
      const chunks::ChunkRef& chunk = records[i];
      // A kept chunk is read and checked again: the file is the player's
      // until it is replaced.
      const bool read =
          atHand[i] ? local && ReadAt(local.get(), chunk.fileOffset, &bytes, chunk.size) && SameBytes(chunk.id, bytes)
                    : ranges_.ReadChunk(chunk, &bytes);
      if (!read) {
        *why = "chunk " + chunks::HexOf(chunk.id) + " is neither in the local file nor in the fetched ranges";
        return false;
      }
      if (!out.Append(bytes, why)) return false;
      written += bytes.size();
      Progress(stored + written, stored + whole);
    }
    // The temporary is checked against the checksum list's MD5 before anything touches the target.
    if (!out.Finish(target.md5, "file", why)) return false;
  }  // the local file is closed before it is replaced
  // A stop here leaves the finished temporary unmoved; Run deletes it.
  if (aborted_) return false;
  // Recorded before it moves: a run that finds the record compares the file
  // whatever it checks (the check of the game files removes the record once
  // it has completed).
  MovesRecord moving;
  moving.Add({target.localPath, target.md5});
  bool diskFull = false;
  if (!AddToMovesRecord(moving, why, &diskFull)) return false;
  if (!MoveIntoPlace(kRebuilt, target.localPath.c_str())) {
    *why = "cannot put it in place";
    return false;
  }
  return true;
}

void ChunkRepair::Progress(std::uint64_t part, std::uint64_t whole) {
  // A whole of 0 is taken as 1 to avoid dividing by zero.
  const int value = progress_values::Fraction(static_cast<double>(part), static_cast<double>(whole ? whole : 1));
  const DWORD now = GetTickCount();
  // Unsigned subtraction stays correct across a GetTickCount wrap.
  if (now - lastTextTick_ < kTextIntervalMs && part < whole) return;
  lastTextTick_ = now;
  char text[kStatusTextSize];
  std::snprintf(text, sizeof text,
                engine_texts::ByLanguage(gameEnv_, engine_texts::kUpdatingPercentZh, engine_texts::kUpdatingPercentEn),
                value / 100);
  PostStatusReport(hostWindow_, kProgressMain, text, value);
  // The overall bar: the files before this one and the part of this one.
  const int files = static_cast<int>(files_ ? files_ : 1);
  // Blends linearly between the values of file_ and file_+1 by value: at value equal to half of
  // kProgressWhole, the overall bar sits midway between the two.
  PostStatusReport(
      hostWindow_, kProgressOverall, "",
      (progress_values::FilesValue(static_cast<int>(file_), files) * (progress_values::kProgressWhole - value) +
       progress_values::FilesValue(static_cast<int>(file_) + 1, files) * value) /
          progress_values::kProgressWhole);
}
