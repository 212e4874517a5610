#pragma once
// The record of the files a step is moving into place, kept in "update\"
// from just before the first move until the version they belong to is
// recorded and checked. A run that finds it knows which files may hold the
// bytes of a step that never completed (a kill between two moves leaves
// some files new and some old while CurVer names the old version): it reads
// each of them instead of trusting what the installed version says of it,
// and deletes those the newest version does not list. Its text form: a first
// line "moves 1", one line "<md5> <path>" per file, a last line "end".
// Portable.
#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

struct MovedFile {
  std::string localPath;  // where it lives in the game folder
  std::string md5;        // the content the step puts there
};

class MovesRecord {
 public:
  const std::vector<MovedFile>& Files() const { return files_; }
  bool Empty() const { return files_.empty(); }
  // Whether the record names `localPath` (compared as Windows compares
  // names: case of A-Z and the two slashes alike).
  bool Names(const std::string& localPath) const;
  // Adds a file, or gives one already named its new MD5.
  void Add(const MovedFile& file);
  // Adds every file of `other`.
  void Merge(const MovesRecord& other);

 private:
  std::vector<MovedFile> files_;
  std::unordered_map<std::string, std::size_t> byName_;  // SameNameKey -> index into files_
};

// A path as Windows compares it: lower-case A-Z, "/" as "\".
std::string SameNameKey(const std::string& path);

std::string FormatMovesRecord(const MovesRecord& record);
// False for a text that is not a whole record (cut short, damaged), or that
// names a path a release could not write (outside the game folder, one of
// the engine's own files): such a record vouches for nothing.
bool ParseMovesRecord(const std::string& text, MovesRecord* record);
