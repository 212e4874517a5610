#include "checksum_list.h"

std::vector<ChecksumRecord> ParseChecksumList(const std::string& bytes) {
  std::vector<ChecksumRecord> records;
  const size_t count = bytes.size() / kChecksumRecordSize;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) records.push_back(ParseChecksumRecord(bytes.data() + i * kChecksumRecordSize));
  return records;
}
