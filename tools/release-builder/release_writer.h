#pragma once
// Writes a complete release folder from a checked plan: the server version
// archive, the base patch, one patch per version step, the checksum list and
// "maindata/" + key for every file of the newest version.
#include <string>
#include <vector>

#include "tools/release-builder/build_progress.h"
#include "tools/release-builder/chunked_release.h"
#include "tools/release-builder/release_plan.h"

struct ReleaseFile {
  std::string name;  // relative to the release folder
  unsigned long crc32 = 0;
  unsigned long long size = 0;
};

struct ReleaseResult {
  bool ok = false;
  bool refused = false;  // the input was refused before anything was written
  std::string error;
  std::vector<ReleaseFile> archives;  // server archive, base patch, step patches
  std::size_t resourceFiles = 0;      // files under "maindata/"
  ChunkedRelease chunked;             // --chunked only
};

ReleaseResult WriteRelease(const ReleasePlan& plan);
// The same, showing its progress phase by phase.
ReleaseResult WriteRelease(const ReleasePlan& plan, BuildProgress& progress);

// The CRC-32 of a file's content; false when it cannot be read.
bool Crc32OfFile(const std::string& path, unsigned long* crc);
