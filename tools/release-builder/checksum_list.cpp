/*
 * Builds the record files of a release from scanned file lists, and compares two builds' lists to
 * find what a patch removes and what it changes.
 */
#include "tools/release-builder/checksum_list.h"

#include <map>

std::string ChecksumListBytes(const std::vector<GameFile>& files) {
  std::string bytes;
  for (const GameFile& file : files) {
    ChecksumRecord record;
    record.key = file.key;
    record.contentMd5 = file.contentMd5;
    record.takesPart = true;
    bytes += ChecksumRecordBytes(record);
  }
  return bytes;
}

std::string DeletionListBytes(const std::vector<std::string>& paths) {
  std::string bytes;
  for (const std::string& path : paths) {
    bytes += DeletionRecordBytes(path);
  }
  return bytes;
}

std::vector<std::string> RemovedPaths(const std::vector<GameFile>& before, const std::vector<GameFile>& after) {
  std::map<std::string, const GameFile*> kept;
  // Files are matched by key; each file of before whose key is gone from after gives its player
  // path, in before's order.
  for (const GameFile& file : after) kept[file.key] = &file;
  std::vector<std::string> removed;
  for (const GameFile& file : before) {
    if (!kept.count(file.key)) removed.push_back(file.playerPath);
  }
  return removed;
}

std::vector<GameFile> ChangedFiles(const std::vector<GameFile>& before, const std::vector<GameFile>& after) {
  std::map<std::string, const GameFile*> old;
  for (const GameFile& file : before) old[file.key] = &file;
  std::vector<GameFile> changed;
  for (const GameFile& file : after) {
    auto it = old.find(file.key);
    // Keys that are new and keys whose MD5 differs are kept, in after's order; a change of size
    // alone, with the same MD5, does not count.
    if (it == old.end() || it->second->contentMd5 != file.contentMd5) changed.push_back(file);
  }
  return changed;
}
