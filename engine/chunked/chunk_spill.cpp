#include "chunked/chunk_spill.h"

ChunkSpill::ChunkSpill(std::string path) : path_(std::move(path)) {}

ChunkSpill::~ChunkSpill() {
  if (!made_) return;
  file_.reset();
  std::remove(path_.c_str());
}

bool ChunkSpill::Seek(std::uint64_t offset) {
#ifdef _WIN32
  return _fseeki64(file_.get(), static_cast<int64_t>(offset), SEEK_SET) == 0;
#else
  return fseeko(file_.get(), static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

bool ChunkSpill::Write(const void* data, std::uint64_t bytes, std::string* why) {
  if (!made_) {
    // Made at the first record (a plan with none leaves no file); anew, over
    // one a killed run left.
    made_ = true;
    file_.reset(std::fopen(path_.c_str(), "w+b"));
  }
  // A read may have moved the position; a stream also needs a seek between
  // reading and writing.
  if (!file_ || !Seek(end_) || std::fwrite(data, 1, static_cast<std::size_t>(bytes), file_.get()) != bytes) {
    *why = "cannot write " + path_;
    return false;
  }
  end_ += bytes;
  return true;
}

bool ChunkSpill::Read(std::uint64_t offset, void* data, std::uint64_t bytes, std::string* why) {
  if (!file_ || offset + bytes > end_ || !Seek(offset) ||
      std::fread(data, 1, static_cast<std::size_t>(bytes), file_.get()) != bytes) {
    *why = "cannot read back " + path_;
    return false;
  }
  return true;
}
