#pragma once
// The repair of damaged game files from the chunks of a chunked release: the
// manifest of the listed version fetched once per run (checked against the
// SHA-256 and size the release names, then read through), and for each
// damaged file that the manifest lists with the checksum list's MD5, the
// local bytes read at each chunk's offset: a chunk whose bytes give its
// SHA-256 is kept, the others are fetched with range requests on the packs
// (range_fetch.h: two at a time, the other mirror on failure, every chunk
// checked). The file is rebuilt into a temporary file in the chunk store,
// its MD5 checked, and only then moved over the damaged one: a stop or a
// failure leaves the damaged file as it was. A file that cannot be repaired
// so is handed back, with a Launch.log line, to be fetched whole.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "chunked/range_fetch.h"
#include "handles/win_handles.h"
#include "release/chunk_manifest_ref.h"

// Below this size a damaged file is fetched whole: one request of at most
// 1 MiB against a plan, one range request or more and the rebuild, to save
// part of that. From 1 MiB on (64 chunks of 16 KiB on average) a damaged
// region of a few chunks costs a small part of the file.
inline constexpr std::uint64_t kChunkRepairMinBytes = 1ULL << 20;

struct RepairTarget {
  std::string key;        // the file's key in the checksum list and the manifest
  std::string md5;        // the content MD5 the checksum list gives
  std::string localPath;  // where it lives in the game folder
};

class ChunkRepair {
 public:
  ChunkRepair(std::vector<std::string> mirrors, ChunkManifestRef manifest, HWND hostWindow, int gameEnv);
  ChunkRepair(const ChunkRepair&) = delete;
  ChunkRepair& operator=(const ChunkRepair&) = delete;

  // Repairs the targets in turn; the indexes of those it could not repair
  // (each with its Launch.log line), in order. After Abort: nothing more is
  // repaired and the rest is returned.
  std::vector<std::size_t> Run(const std::vector<RepairTarget>& targets);
  int Repaired() const { return repaired_; }
  // Ends the work (any thread): the running transfer at its next block, the
  // rebuild at its next chunk.
  void Abort();

 private:
  bool FetchManifest(std::string* why);
  bool RepairOne(const RepairTarget& target, std::size_t index, std::size_t count, std::string* why);
  bool ReadRecords(const RepairTarget& target, std::vector<chunks::ChunkRef>* records, std::string* why) const;
  bool Rebuild(const RepairTarget& target, const std::vector<chunks::ChunkRef>& records,
               const std::vector<bool>& atHand, std::string* why);
  void Progress(std::uint64_t part, std::uint64_t whole);

  std::vector<std::string> mirrors_;
  ChunkManifestRef manifest_;
  HWND hostWindow_;
  int gameEnv_;
  std::vector<std::string> packs_;  // the manifest's pack names, by index
  RangeFetch ranges_;
  std::atomic<bool> aborted_{false};
  int repaired_ = 0;
  std::size_t file_ = 0;   // of the file being repaired, for the bar
  std::size_t files_ = 0;  // files to repair
  DWORD lastTextTick_ = 0;
};
