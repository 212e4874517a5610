#pragma once
// Reading chunks from files: bytes at an offset, a file kept open between
// reads of the same path, and the check of a chunk's bytes against its id.
// Portable.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "chunked/file_source.h"
#include "chunks/chunk_id.h"

inline bool ReadAt(std::FILE* file, std::uint64_t offset, std::vector<unsigned char>* bytes, std::size_t size) {
  bytes->resize(size);
#ifdef _WIN32
  const bool placed = _fseeki64(file, static_cast<int64_t>(offset), SEEK_SET) == 0;
#else
  const bool placed = fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
  return placed && std::fread(bytes->data(), 1, size, file) == size;
}

inline bool SameBytes(const chunks::ChunkId& id, const std::vector<unsigned char>& bytes) {
  return chunks::ChunkIdOf(bytes.data(), bytes.size()) == id;
}

// One file opened for reading, kept open while the next read is of the same
// path (a file's chunks mostly come from the same local file or range).
class KeptOpenFile {
 public:
  std::FILE* Of(const std::string& path) {
    if (!file_ || path != path_) {
      file_.reset(std::fopen(path.c_str(), "rb"));
      path_ = path;
    }
    return file_.get();
  }
  void Close() {
    file_.reset();
    path_.clear();
  }

 private:
  std::string path_;
  OwnedFile file_;
};
