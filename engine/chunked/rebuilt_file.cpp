#include "chunked/rebuilt_file.h"

#include "disk/disk_space.h"

namespace {

DigestKinds Md5Only() {
  DigestKinds kinds;
  kinds.md5 = true;
  return kinds;
}

}  // namespace

RebuiltFile::RebuiltFile() : digest_(Md5Only()) {}

bool RebuiltFile::Create(const std::string& path, std::string* why) {
  path_ = path;
  out_.reset(std::fopen(path.c_str(), "wb"));
  if (out_) return true;
  diskFull_ = disk_space::StdioFailedForSpace(path, 0);
  *why = "cannot create " + path;
  return false;
}

bool RebuiltFile::Append(const std::vector<unsigned char>& bytes, std::string* why) {
  // A disk that fills up in the middle of the write takes part of it and may
  // report no error: the disk is asked (disk/disk_space.h).
  if (std::fwrite(bytes.data(), 1, bytes.size(), out_.get()) != bytes.size()) {
    diskFull_ = disk_space::StdioFailedForSpace(path_, bytes.size());
    *why = "cannot write " + path_;
    return false;
  }
  digest_.Update(bytes.data(), bytes.size());
  return true;
}

bool RebuiltFile::Finish(const std::string& md5, const std::string& name, std::string* why) {
  // What the C library still buffers reaches the disk here. Flushed on its
  // own first: the C runtime under Wine reports success from a close whose
  // flush failed, the file cut short.
  const bool written = std::fflush(out_.get()) == 0 && std::fclose(out_.release()) == 0;
  if (!written) {
    diskFull_ = disk_space::StdioFailedForSpace(path_, 0);
    out_.reset();  // still open when the flush failed
    *why = "cannot write " + path_;
    return false;
  }
  FileDigest result;
  if (!digest_.Finish(&result)) {
    *why = "cannot write " + path_;
    return false;
  }
  if (result.md5Hex != md5) {
    *why = "the rebuilt " + name + " does not have its MD5";
    return false;
  }
  return true;
}
