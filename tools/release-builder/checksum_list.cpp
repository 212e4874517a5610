#include "checksum_list.h"

#include <map>

std::string ChecksumListBytes(const std::vector<GameFile>& files) {
  std::string bytes;
  for (const GameFile& file : files) {
    std::string record(kChecksumRecordSize, '\0');
    record.replace(0, 32, file.key);
    record.replace(33, 32, file.contentMd5);
    record[73] = 1;
    bytes += record;
  }
  return bytes;
}

std::string DeletionListBytes(const std::vector<std::string>& paths) {
  std::string bytes;
  for (const std::string& path : paths) {
    std::string record(kDeletionRecordSize, '\0');
    record.replace(0, path.size(), path);
    bytes += record;
  }
  return bytes;
}

std::vector<std::string> RemovedPaths(const std::vector<GameFile>& before, const std::vector<GameFile>& after) {
  std::map<std::string, const GameFile*> kept;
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
    if (it == old.end() || it->second->contentMd5 != file.contentMd5) changed.push_back(file);
  }
  return changed;
}
