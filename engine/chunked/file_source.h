#pragma once
// A file opened with the C library, closed by its owner, and read as the
// manifest reader's byte source. Portable.
#include <cstdio>
#include <memory>

#include "chunks/manifest_format.h"

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<std::FILE, FileCloser>;

class FileSource : public chunks::ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  std::size_t Read(void* buffer, std::size_t size) override { return std::fread(buffer, 1, size, file_); }

 private:
  std::FILE* file_;
};
