#pragma once
// Writes zip archives (deflate) with zlib, the form minizip and every common
// tool read. Zip64 fields appear only where a value needs them: an entry of
// about 4 GiB or more, an entry that starts beyond 4 GiB, more than 65534
// entries or a directory beyond 4 GiB; an archive without such values has
// the classic form byte for byte. Entries are marked as made on MS-DOS/Windows: their
// names are code-page bytes. Entry times are fixed at 1980-01-01 00:00 so the
// same input gives the same bytes.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "handles/file_handles.h"

class ZipWriter {
 public:
  class Source;  // bytes of one entry (zip_writer.cpp)

  ZipWriter() = default;
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool Open(const std::string& path);
  // The entry name is stored as given (the players' code page); an exact
  // UTF-8 name that differs from it goes into an Info-ZIP Unicode Path extra
  // field, which readers that know it use instead.
  bool AddFile(const std::string& entryName, const std::string& sourcePath, const std::string& exactName = "");
  bool AddBytes(const std::string& entryName, const std::string& bytes);
  // Called with the count of source bytes after each block packed (progress).
  void OnBytesPacked(std::function<void(uint64_t)> callback) { onBytes_ = std::move(callback); }
  // Writes the central directory; false when anything failed on the way.
  bool Close();
  const std::string& Error() const { return error_; }

 private:
  struct Entry {
    std::string name;
    std::string extra;  // extra fields after the zip64 one, the same in the local and central headers
    uint32_t crc = 0;
    uint64_t compressedSize = 0;
    uint64_t size = 0;
    uint64_t headerOffset = 0;
    bool zip64Sizes = false;  // decided from the size expected before packing
  };
  bool AddEntry(const std::string& entryName, const std::string& exactName, Source& source);
  bool Fail(const std::string& message);
  bool WriteRaw(const void* data, std::size_t length);
  bool Seek(uint64_t offset);

  StdioFile file_;
  std::string path_;
  uint64_t offset_ = 0;
  std::vector<Entry> entries_;
  std::string error_;
  std::function<void(uint64_t)> onBytes_;
};
