#pragma once
// The check of a fetched manifest before anything of it is used: read from
// front to back as a stream (one record in memory at a time), every record
// as the format allows it, and the version it describes the one expected.
// Portable.
#include <cstdint>
#include <string>

#include "chunks/page_format.h"
#include "release/version.h"

struct ManifestSummary {
  uint64_t files = 0;
  uint64_t chunks = 0;
  uint64_t bytes = 0;  // of the files
};

// False with the reason in *error for a file that cannot be opened, that the
// reader refuses, or whose version is not `version`.
bool CheckManifestFile(const std::string& path, const CVersion& version, ManifestSummary* summary, std::string* error);

// The same for the root of a paged manifest (the pages below it are checked
// one by one as they arrive); the summary counts its files.
bool CheckPageRootFile(const std::string& path, const CVersion& version, ManifestSummary* summary, std::string* error);
// The root read from its file (checked as above once already).
bool ReadPageRootFile(const std::string& path, chunks::PageRoot* root, std::string* error);
