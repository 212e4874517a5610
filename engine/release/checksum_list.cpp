#include "release/checksum_list.h"

#include <fstream>
#include <iterator>

#include "game/game_path.h"

std::vector<ChecksumRecord> ParseChecksumList(const std::string& bytes) {
  std::vector<ChecksumRecord> records;
  const size_t count = bytes.size() / kChecksumRecordSize;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) records.push_back(ParseChecksumRecord(bytes.data() + i * kChecksumRecordSize));
  return records;
}

bool IsChecksumList(const std::string& bytes) {
  if (bytes.empty()) return true;
  // Whole records are read and a remainder after the last one is ignored,
  // as every reader of the list does. A page a network answers with has no
  // record with a key (nor one whole record, when it is shorter than one);
  // a list with some hostile or damaged records is still a list: those
  // records are refused one by one where the list is used.
  for (const ChecksumRecord& record : ParseChecksumList(bytes)) {
    if (IsChecksumKey(record.key)) return true;
  }
  return false;
}

bool IsChecksumListFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !in.bad() && IsChecksumList(bytes);
}
