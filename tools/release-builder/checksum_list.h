#pragma once
// The two record files of a release: the checksum list "md5filesdata.dat"
// (76-byte records) and the deletion lists "DelFiles*.dat" (256-byte records).
#include <string>
#include <vector>

#include "tools/release-builder/game_tree.h"

#include "release/release_records.h"

// One record per file, in the tree's order, every file taking part.
std::string ChecksumListBytes(const std::vector<GameFile>& files);

// One record per path: the path NUL-terminated, the rest of the 256 bytes zero.
// Paths must be shorter than 256 bytes (the game tree guarantees it).
std::string DeletionListBytes(const std::vector<std::string>& paths);

// Paths (in the players' code page) present in `before` and missing from `after`.
std::vector<std::string> RemovedPaths(const std::vector<GameFile>& before, const std::vector<GameFile>& after);
// Files of `after` that are new or whose content differs from `before`.
std::vector<GameFile> ChangedFiles(const std::vector<GameFile>& before, const std::vector<GameFile>& after);
