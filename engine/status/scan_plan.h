#pragma once
// The plan of the scan of the game files: which records of the checksum list
// take part, which local file each one is compared with, and which files
// have to be read. Portable: no file is touched here.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "release/release_records.h"

// The resource files live under this folder of the game, named by their key.
inline constexpr char kResourceFolder[] = "maindata/";

// A game file the update compares and, when it differs, fetches.
struct ResourceFile {
  std::string key;         // the file's key, also the name on the server under "maindata/"
  std::string contentMd5;  // expected MD5 of the content
  std::string path;        // local path from the path map; empty: "maindata/" + key
};

// The local path of a file: its mapped path, else "maindata/" + key.
std::string LocalPathOf(const ResourceFile& file);

// One record that takes part, in the list's order: a progress step of the
// scan, with the file to compare when there is one.
struct ScanStep {
  ResourceFile file;  // path: the local file to read; empty: nothing to read
  int read = -1;      // index into ScanPlan::toRead, -1: nothing to compare
};

struct ScanPlan {
  std::vector<ScanStep> steps;
  std::vector<std::string> toRead;  // the local files to read, in the order of the steps
  int withoutMd5 = 0;               // records refused for want of a valid MD5
  std::string firstWithoutMd5;      // the key of the first of them
};

// Which records the scan compares with their files.
enum class ScanMode {
  kListed,  // the files the path map knows (the top folder's), after a run that took no version step
  kUpdate,  // those and the resources whose MD5 changed since the previous list (after version steps)
  kFull,    // every record: the check of every game file a host asked for (CHECK_GAME_FILES)
};

// pathMap: key -> the file's name in the game folder (the top folder's files
// and the release's program files); previous: key -> content MD5 of the list
// of the last completed update. A record takes part when its flag says so
// and it has a valid MD5. Its file is compared when its key is mapped, or,
// in update mode, when its MD5 differs from the previous list's, or, in the
// full check, always; never the player's settings (".cfg", ".ini").
// `unsettled` (may be empty): whether a local path is one a step cut short
// was moving into place (chunked/moves_record.h); such a file is compared in
// every mode.
ScanPlan PlanScan(const std::vector<ChecksumRecord>& records,
                  const std::unordered_map<std::string, std::string>& pathMap,
                  const std::unordered_map<std::string, std::string>& previous, ScanMode mode,
                  const std::function<bool(const std::string& localPath)>& unsettled = {});
