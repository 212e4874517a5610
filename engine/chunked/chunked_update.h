#pragma once
// The chunked update on a thread of its own, once both manifests are fetched
// and checked: what is needed is planned (chunk_needs.h: local files whose
// MD5 is the installed manifest's give their chunks), the missing stored
// chunks are fetched with range requests on the packs (adjacent ones in one
// request) through the update's downloader, each range kept as a file under
// "update\chunks\" and every chunk in it decoded and checked against its
// SHA-256 as it arrives (two requests at a time, as the update's other
// downloads); the other mirror is asked when a range fails, a
// second failure ends the chunked path. Each changed or new file is then
// rebuilt into a temporary file from local and fetched chunks (one chunk in
// memory at a time), its MD5 checked against the new manifest's; only when
// every file is rebuilt are they moved into place, the files the new version
// no longer has deleted, the new checksum list fetched and CurVer recorded.
// A stop or kill before that leaves the game as it was; the next run checks
// the kept ranges and fetches only what is missing. The chunk store is
// removed once the version is recorded, or when the patches take over.
// Before the first move the files about to be moved are recorded
// (moves_record_file.h): a kill between two moves leaves that record, and
// the next run reads each file it names instead of trusting the installed
// manifest, and deletes those the newest version does not list.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chunked/chunk_file_io.h"
#include "chunked/chunk_needs.h"
#include "chunked/manifest_choice.h"
#include "chunked/moves_record.h"
#include "chunked/page_walk.h"
#include "chunked/range_fetch.h"
#include "handles/win_handles.h"
#include "transfer/task.h"

struct ChunkedUpdateSetup {
  std::vector<std::string> mirrors;
  ManifestChoice choice;
  // The checksum list of the server's version: its name under the base URL,
  // and its SHA-256 and size when a signed release lists them.
  std::string checksumList;
  std::string checksumListSha256;
  uint64_t checksumListSize = 0;
  HWND hostWindow = nullptr;
  int gameEnv = 0;
  // The bytes of the manifests (or roots) fetched before the update began,
  // and the patches of the step as the release lists them (0: a patch
  // lists no size), for the choice of the cheaper path.
  uint64_t manifestBytes = 0;
  uint64_t patchBytes = 0;
};

struct ChunkedOutcome {
  bool done = false;   // every file in place, CurVer recorded
  std::string whyNot;  // else: why the patches take over
  // Else, when a write found the disk full: the file it was writing. The
  // patches would need more room still, so they do not take over; the
  // ranges fetched so far stay for the next run.
  std::string diskFullPath;
  // The patches are cheaper: the Launch.log line is written already.
  bool patchesCheaper = false;
};

class ChunkedUpdate : public CTask {
 public:
  // Called once on the update's thread at its end, unless it was stopped.
  using Finished = std::function<void(const ChunkedOutcome&)>;

  ChunkedUpdate(ChunkedUpdateSetup setup, Finished finished);
  // Stops the transfer and the rebuild and waits for the thread.
  ~ChunkedUpdate() override;

  void Run() override;
  // Ends the work (any thread): the running transfer at its next block, the
  // rebuild at its next chunk.
  void Abort();

 private:
  bool Plan(std::string* why);
  // The plan from the paged manifests (page_walk.h): needs_.rebuild holds
  // the files to rebuild, paged_ the rest.
  bool PlanPaged(std::string* why);
  // Whether the chunked path fetches no more than the patches (else the
  // line and the outcome say so).
  bool CheaperThanPatches(uint64_t pageBytes, std::string* why);
  bool RebuildPaged(size_t index, std::string* why);
  bool FetchRanges(std::string* why);
  bool RebuildAll(std::string* why);
  bool RebuildOne(size_t index, const std::vector<chunks::ChunkRef>& chunkRefs, std::string* why);
  bool ReadChunk(const chunks::ChunkRef& chunk, std::vector<unsigned char>* bytes, std::string* why);
  bool FetchChecksumList(std::string* why);
  // The files about to be moved added to the record of an interrupted step.
  bool RecordMoves(std::string* why);
  bool PlaceFiles(std::string* why);
  // Nothing is deleted, and false, unless both manifests were read to their end.
  bool DeleteRemovedFiles(std::string* why);
  void Progress(const char* text, uint64_t part, uint64_t whole);
  // A write to path found the disk full (the first one is kept).
  void NoteDiskFull(const std::string& path);
  void RemoveRebuiltFiles();
  bool Stopped() const { return aborted_; }

  ChunkedUpdateSetup setup_;
  Finished finished_;
  ChunkNeeds needs_;
  MovesRecord moves_;                 // the files an interrupted step was moving, then those of this step too
  std::unique_ptr<PagedPlan> paged_;  // a paged plan; null for flat manifests
  bool patchesCheaper_ = false;
  uint64_t pageBytes_ = 0;  // brought by the page requests of a paged plan
  RangeFetch ranges_;
  std::vector<std::string> rebuilt_;           // temporary file per needs_.rebuild entry
  std::unique_ptr<KeptOpenFile> localReader_;  // the local file the rebuild reads, kept open between chunks
  uint64_t rebuiltBytes_ = 0;
  uint64_t rebuildTotal_ = 0;
  DWORD lastTextTick_ = 0;
  std::string diskFullPath_;  // under progressLock_
  std::atomic<bool> aborted_{false};
  CriticalSection progressLock_;  // the two transfers report progress
  ScopedHandle runEnded_;
};
