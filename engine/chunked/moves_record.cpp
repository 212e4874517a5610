/*
 * Keeps the files a step is moving, one entry per name as Windows compares names, and converts the
 * record to and from its text form. Add keeps files_ and byName_ in step. ParseMovesRecord builds
 * into a separate record and hands it over only once the whole text has passed.
 */
#include "chunked/moves_record.h"

#include <algorithm>
#include <cstddef>

#include "codecs/ascii_case.h"
#include "game/game_path.h"

namespace {

constexpr char kFirstLine[] = "moves 1";
constexpr char kLastLine[] = "end";
constexpr std::size_t kMd5Digits = 32;

}  // namespace

std::string SameNameKey(const std::string& path) {
  std::string key = AsciiLower(path);
  std::replace(key.begin(), key.end(), '/', '\\');
  return key;
}

bool MovesRecord::Names(const std::string& localPath) const { return byName_.count(SameNameKey(localPath)) != 0; }

// A second entry for the same name keeps the first one's path spelling and its place in the order,
// and takes only the later MD5.
void MovesRecord::Add(const MovedFile& file) {
  const auto named = byName_.emplace(SameNameKey(file.localPath), files_.size());
  if (named.second) {
    files_.push_back(file);
  } else {
    files_[named.first->second].md5 = file.md5;
  }
}

void MovesRecord::Merge(const MovesRecord& other) {
  for (const MovedFile& file : other.files_) Add(file);
}

std::string FormatMovesRecord(const MovesRecord& record) {
  std::string text = std::string(kFirstLine) + "\n";
  for (const MovedFile& file : record.Files()) text += file.md5 + " " + file.localPath + "\n";
  return text + kLastLine + "\n";
}

bool ParseMovesRecord(const std::string& text, MovesRecord* record) {
  MovesRecord parsed;
  std::size_t at = 0;
  bool first = true;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;  // cut short
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (first) {
      if (line != kFirstLine) return false;
      first = false;
      continue;
    }
    if (line == kLastLine) {
      // Any text after "end" means this is not one whole record, so *record is left untouched.
      if (at != text.size()) return false;
      *record = std::move(parsed);
      return true;
    }
    const std::string md5 = line.substr(0, kMd5Digits);
    // A line needs 32 digits, a space and a path of at least one character, so a 33-character line
    // is refused.
    if (line.size() <= kMd5Digits + 1 || line[kMd5Digits] != ' ' || !IsChecksumKey(md5)) return false;
    const std::string path = line.substr(kMd5Digits + 1);
    // One path a release could not write makes the whole text fail, not just that line.
    if (!IsReleaseWritable(path)) return false;
    parsed.Add({path, md5});
  }
  return false;  // no last line
}
