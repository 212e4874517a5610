#pragma once
// A file opened with the C library, closed by its owner, and read as the
// manifest reader's byte source; a manifest file opened and its header read.
// Portable.
#include <cstdio>
#include <memory>
#include <string>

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

// A manifest kept on the disk, read front to back: Open reads its header,
// then Reader() gives the files and chunks in order.
class ManifestFileReader {
 public:
  explicit ManifestFileReader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")), source_(file_.get()) {}

  // False with the reason when the file cannot be opened or its header is refused.
  bool Open(std::string* why) {
    if (!file_) {
      *why = "the manifest cannot be opened";
      return false;
    }
    if (!reader_.ReadHeader(&header_)) {
      *why = "manifest: " + reader_.Error();
      return false;
    }
    return true;
  }
  const chunks::ManifestHeader& Header() const { return header_; }
  chunks::ManifestReader& Reader() { return reader_; }

 private:
  OwnedFile file_;
  FileSource source_;
  chunks::ManifestReader reader_{source_};
  chunks::ManifestHeader header_;
};
