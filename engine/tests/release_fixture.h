#pragma once
// A small update-server release written by the flow tests: the enciphered
// server version file in its archive, patches, the checksum list and the
// "maindata/" files, in a folder that nginx serves.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace enginetest {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// A zip archive at path holding the entries (deflated).
bool WriteZip(const std::string& path, const ZipEntries& entries);

uint32_t Crc32Of(const std::string& bytes);
std::string Md5Of(const std::string& bytes);

// One incremental patch of the "Update" list.
struct ServerPatch {
  std::string src;
  uint32_t crc32 = 0;
};

// One "FILE" of the "Chunks" child: the manifest of a version.
struct ServerManifest {
  std::string ver;
  std::string src;
  std::string sha256;
  std::string size;
};

struct ServerVersion {
  std::string curVer;
  std::string firstPatch;  // FIRST_PATCH_BQ (empty: none)
  uint32_t firstPatchCrc32 = 0;
  std::string firstPatchVer;
  std::vector<ServerPatch> updates;
  std::vector<std::string> programs;      // "gameprog" NAMEs
  std::vector<ServerManifest> manifests;  // a "Chunks" child when not empty
};

// "serverver.dat" as the engine reads it (resource script, enciphered).
bool WriteServerVersionFile(const std::string& path, const ServerVersion& version);

// One record of "md5filesdata.dat".
struct ChecksumEntry {
  std::string key;  // usually Md5Of(path)
  std::string contentMd5;
  bool takesPart = true;
};
std::string ChecksumListBytes(const std::vector<ChecksumEntry>& entries);

// A deletion list naming the paths, one 256-byte record each.
std::string DeletionListBytes(const std::vector<std::string>& paths);

}  // namespace enginetest
