#pragma once
// A file rebuilt chunk by chunk into a temporary file, its MD5 computed as
// the bytes are written, and checked when it is closed.
#include <string>
#include <vector>

#include "chunked/file_source.h"
#include "digest/stream_digest.h"

class RebuiltFile {
 public:
  RebuiltFile();
  // False with the reason when the temporary file cannot be created.
  bool Create(const std::string& path, std::string* why);
  bool Append(const std::vector<unsigned char>& bytes, std::string* why);
  // Closes the file; false with the reason when a write failed or its MD5
  // is not `md5` (`name` says which file, for the reason).
  bool Finish(const std::string& md5, const std::string& name, std::string* why);
  // A create or write failed for want of room on the disk.
  bool DiskFull() const { return diskFull_; }

 private:
  std::string path_;
  OwnedFile out_;
  StreamDigest digest_;
  bool diskFull_ = false;
};
