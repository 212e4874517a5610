#pragma once
// The patch list shared by the update states: what to fetch, from where, and
// the versions around it, read from the server's "serverver.dat" by Load.
#include <cstdint>
#include <string>
#include <vector>

#include "release/chunk_manifest_ref.h"
#include "release/version.h"

class CPatch {
 public:
  virtual ~CPatch() = default;
  CVersion fromVersion;
  CVersion toVersion;
  std::string des;
  std::string src;
  uint32_t crc32 = 0;
  std::string sha256;       // 64 lower-case hex digits from a signed release; empty = none
  uint64_t size = 0;        // bytes, from a signed release that lists it; 0 = not listed
  uint64_t listedSize = 0;  // bytes as listed, signed or not: compared with the chunked path only; 0 = not listed
  std::string localFolder;  // "update\\" for patches, empty for the checksum list
};

class CPatchList {
 public:
  virtual ~CPatchList() = default;
  int PatchCount() const { return static_cast<int>(patches.size()); }

  // Reads "serverver.dat" (enciphered resource script) of the current folder
  // into the list; 1 on success, 0 when the manager, the file, its root or
  // its "Update" child is missing. Runs on the server check's download thread.
  // With requireDigests (a signed release), a script that lacks a SHA-256
  // for the base patch, for any "Update" FILE or for the checksum list is
  // refused before anything is read or written: kLoadRefused.
  // Also with requireDigests, a script whose server version is lower than
  // the local version (the installed game's, set by the caller) is refused
  // before anything is written: kLoadOlder. serverVersion holds it then.
  int Load(bool requireDigests = false);
  static constexpr int kLoadRefused = -1;
  static constexpr int kLoadOlder = -2;

  CVersion localVersion;
  std::vector<CPatch> patches;
  std::vector<std::string> programFiles;
  std::vector<std::string> baseUrls;
  std::string firstPatchName;
  uint32_t firstPatchCrc32 = 0;
  CVersion serverVersion;
  // The manifests of a chunked release ("Chunks"): only entries with a
  // version, a source inside the game folder, a SHA-256 and a size.
  std::vector<ChunkManifestRef> chunkManifests;
  // The roots of the paged manifests ("ChunkPages"), by the same rules.
  std::vector<ChunkManifestRef> chunkPageRoots;
  // Set by the flow before the server check when a host asked for the check
  // of every game file: Load then fetches the server's checksum list even
  // when the local version is the server's.
  bool fetchChecksumList = false;
  // The update extracts each archive as soon as it is downloaded, so that no
  // more than one patch waits on the disk at a time. The patches below this
  // cursor are downloaded (and those not yet extracted wait for it); the
  // download goes on from it. Load sets it back to 0.
  int readyPatches = 0;
  bool AllReady() const { return readyPatches >= PatchCount(); }
};

// True when "serverver.dat" of the current folder is a script the resource
// manager reads (a root); false for a missing file or anything else.
bool IsReadableServerScript();

// A patch of the list from its server names; the versions come from SRC.
CPatch MakePatch(const std::string& src, const std::string& des, uint32_t crc32, const std::string& localFolder);
