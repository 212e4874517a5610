#pragma once
// Records a plan keeps for later, held in a file instead of in memory: the
// chunk records of the pages that differ are written as the pages arrive and
// read back one rebuilt file at a time, so that a plan's memory does not grow
// with the size of the change (a content update of a large game differs in
// hundreds of thousands of chunks). The file is this process's own scratch
// (raw records of trivially copyable types, never read by another program);
// it is removed with the object. Portable.
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "chunked/file_source.h"

// Where a run of records lies in the spill file.
struct SpillSpan {
  std::uint64_t offset = 0;
  std::uint64_t count = 0;
};

class ChunkSpill {
 public:
  explicit ChunkSpill(std::string path);
  ~ChunkSpill();
  ChunkSpill(const ChunkSpill&) = delete;
  ChunkSpill& operator=(const ChunkSpill&) = delete;

  // Appends the records; false (with the reason) when the file refuses them.
  template <typename T>
  bool Append(const std::vector<T>& records, SpillSpan* where, std::string* why) {
    static_assert(std::is_trivially_copyable<T>::value, "raw records only");
    where->offset = end_;
    where->count = records.size();
    return records.empty() || Write(records.data(), records.size() * sizeof(T), why);
  }
  // Adds the records of `where` to the end of `records`.
  template <typename T>
  bool ReadInto(const SpillSpan& where, std::vector<T>* records, std::string* why) {
    static_assert(std::is_trivially_copyable<T>::value, "raw records only");
    const std::size_t before = records->size();
    records->resize(before + static_cast<std::size_t>(where.count));
    return where.count == 0 || Read(where.offset, records->data() + before, where.count * sizeof(T), why);
  }
  const std::string& Path() const { return path_; }

 private:
  bool Write(const void* data, std::uint64_t bytes, std::string* why);
  bool Read(std::uint64_t offset, void* data, std::uint64_t bytes, std::string* why);
  bool Seek(std::uint64_t offset);

  std::string path_;
  OwnedFile file_;
  std::uint64_t end_ = 0;
  bool made_ = false;
};
