#pragma once
// The patch list shared by the update states: what to fetch, from where, and
// the versions around it. Reading "serverver.dat" into it (Load) comes with
// the server version check; here it is the data the states consult.
#include <cstdint>
#include <string>
#include <vector>

#include "version.h"

class CPatch {
 public:
  virtual ~CPatch() = default;
  CVersion fromVersion;
  CVersion toVersion;
  std::string des;
  std::string src;
  uint32_t crc32 = 0;
  std::string localFolder;  // "update\\" for patches, empty for the checksum list
};

class CPatchList {
 public:
  virtual ~CPatchList() = default;
  int PatchCount() const { return static_cast<int>(patches.size()); }

  CVersion localVersion;
  std::vector<CPatch> patches;
  std::vector<std::string> programFiles;
  std::vector<std::string> baseUrls;
  std::string firstPatchName;
  uint32_t firstPatchCrc32 = 0;
  CVersion serverVersion;
};
