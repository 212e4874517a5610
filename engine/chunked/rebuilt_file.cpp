#include "chunked/rebuilt_file.h"

#include <cerrno>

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
  diskFull_ = errno == ENOSPC;
  *why = "cannot create " + path;
  return false;
}

bool RebuiltFile::Append(const std::vector<unsigned char>& bytes, std::string* why) {
  if (std::fwrite(bytes.data(), 1, bytes.size(), out_.get()) != bytes.size()) {
    diskFull_ = errno == ENOSPC;
    *why = "cannot write " + path_;
    return false;
  }
  digest_.Update(bytes.data(), bytes.size());
  return true;
}

bool RebuiltFile::Finish(const std::string& md5, const std::string& name, std::string* why) {
  if (std::fclose(out_.release()) != 0) {
    diskFull_ = errno == ENOSPC;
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
