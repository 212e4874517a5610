#pragma once
// The server's version description "serverver.dat": a resource script,
// enciphered, with the members the engine's patch list reads.
#include <string>
#include <vector>

struct PatchEntry {
  std::string src;  // file name on the server; carries FROM and TO
  std::string des;
  unsigned long crc32 = 0;
  std::string sha256;  // signed releases only: SHA256 member
  std::string size;    // signed releases only: SIZE member, bytes in decimal
};

// A chunk manifest of the release: child "Chunks", one FILE per version.
struct ChunkManifestEntry {
  std::string version;  // VER
  std::string src;      // SRC: the manifest's path under the base URL
  std::string sha256;   // SHA256 of the manifest (always written)
  std::string size;     // SIZE in bytes, decimal
};

struct ServerVersionContent {
  std::string curVer;
  std::string firstPatch;  // empty: no base patch offered
  unsigned long firstPatchCrc32 = 0;
  std::string firstPatchVer;
  // Signed releases only (empty: the members are not written).
  std::string firstPatchSha256;                    // FIRST_PATCH_BQ_SHA256
  std::string checksumListSha256;                  // MD5FILESDATA_SHA256
  std::string firstPatchSize;                      // FIRST_PATCH_BQ_SIZE (bytes in decimal)
  std::string checksumListSize;                    // MD5FILESDATA_SIZE
  std::vector<PatchEntry> updates;                 // in order
  std::vector<std::string> programFiles;           // the "gameprog" names
  std::vector<ChunkManifestEntry> chunkManifests;  // chunked releases only (no child otherwise)
  std::vector<ChunkManifestEntry> chunkPageRoots;  // the roots of the paged manifests (child "ChunkPages")
};

// Writes the enciphered script; false (with a message) when it cannot.
bool WriteServerVersionScript(const ServerVersionContent& content, const std::string& path, std::string* error);
