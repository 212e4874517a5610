/*
 * Gives the extraction one BlockSource per solid block, chosen by BlockReader: a queue fed by the
 * AheadDecoder, a FolderStream read on this thread, or a buffer holding the whole decoded block.
 * BlockReader keeps the current block and the offset reached in it. Seek reopens a block only when
 * the file lies in another block or behind that offset, then skips forward, and Read advances the
 * offset by what the source hands out.
 */
#include "archive/seven_zip_blocks.h"

#include <7zAlloc.h>

#include <algorithm>

#include "archive/seven_zip_folder.h"

namespace archive {

namespace {

const ISzAlloc kAllocMain = {SzAlloc, SzFree};

class StreamedBlock : public BlockSource {
 public:
  StreamedBlock(const CSzArEx& db, UInt32 folder, const std::string& path)
      : stream_(db, folder, path), buffer_(kAheadPieceSize) {}
  bool Next(size_t max, const Byte** data, size_t* size) override {
    *data = buffer_.data();
    return stream_.Read(buffer_.data(), std::min(max, buffer_.size()), size);
  }

 private:
  FolderStream stream_;
  std::vector<Byte> buffer_;
};

class QueuedBlock : public BlockSource {
 public:
  QueuedBlock(AheadDecoder& decoder, UInt32 folder) : decoder_(decoder), folder_(folder) {}
  bool Next(size_t max, const Byte** data, size_t* size) override {
    // piece_ starts empty, so the first call already takes a piece.
    if (used_ == piece_.data.size()) {
      if (!decoder_.Take(folder_, &piece_)) return false;
      used_ = 0;
    }
    *data = piece_.data.data() + used_;
    *size = std::min(max, piece_.data.size() - used_);
    used_ += *size;
    return true;
  }

 private:
  AheadDecoder& decoder_;
  UInt32 folder_;
  AheadPiece piece_;
  size_t used_ = 0;
};

class WholeBlock : public BlockSource {
 public:
  ~WholeBlock() override {
    if (buffer_) ISzAlloc_Free(&kAllocMain, buffer_);
  }
  bool Decode(const CSzArEx& db, ILookInStreamPtr stream, UInt32 folder) {
    const UInt64 size = SzAr_GetFolderUnpackSize(&db.db, folder);
    if (size > kWholeBlockLimit) return false;
    size_ = static_cast<size_t>(size);
    // At least one byte is allocated, so an empty block does not look like a failed allocation.
    buffer_ = static_cast<Byte*>(ISzAlloc_Alloc(&kAllocMain, size_ ? size_ : 1));
    return buffer_ && SzAr_DecodeFolder(&db.db, folder, stream, db.dataPos, buffer_, size_, &kAllocMain) == SZ_OK;
  }
  bool Next(size_t max, const Byte** data, size_t* size) override {
    *data = buffer_ + used_;
    *size = std::min(max, size_ - used_);
    used_ += *size;
    return true;
  }

 private:
  Byte* buffer_ = nullptr;
  size_t size_ = 0;
  size_t used_ = 0;
};

}  // namespace

BlockReader::BlockReader(const CSzArEx& db, ILookInStreamPtr stream, const std::string& archivePath)
    : db_(db), stream_(stream), path_(archivePath), ahead_(db.db.NumFolders, false) {
  // The blocks that stream take turns in archive order: this thread decodes
  // one while the second thread decodes the next.
  std::vector<UInt32> aheadFolders;
  // With folders 0 to 4 all streamable, folders 1 and 3 go ahead; a folder that cannot stream
  // still flips the turn.
  bool turn = false;
  for (UInt32 folder = 0; folder < db.db.NumFolders; ++folder) {
    if (turn && FolderStream::CanStream(db.db, folder)) {
      ahead_[folder] = true;
      aheadFolders.push_back(folder);
    }
    turn = !turn;
  }
  if (!aheadFolders.empty()) aheadDecoder_.reset(new AheadDecoder(db, archivePath, std::move(aheadFolders)));
}

// block_ is declared after aheadDecoder_, so a QueuedBlock is destroyed before the decoder it
// refers to, whose destructor then stops and joins the thread.
BlockReader::~BlockReader() = default;

std::unique_ptr<BlockSource> BlockReader::OpenBlock(UInt32 folder) {
  if (ahead_[folder]) return std::unique_ptr<BlockSource>(new QueuedBlock(*aheadDecoder_, folder));
  if (FolderStream::CanStream(db_.db, folder)) {
    return std::unique_ptr<BlockSource>(new StreamedBlock(db_, folder, path_));
  }
  std::unique_ptr<WholeBlock> whole(new WholeBlock);
  if (!whole->Decode(db_, stream_, folder)) return nullptr;
  return std::unique_ptr<BlockSource>(whole.release());
}

bool BlockReader::Seek(UInt32 fileIndex) {
  const UInt32 folder = db_.FileToFolder[fileIndex];
  if (folder == 0xFFFFFFFF) return true;  // an empty file: no data
  // The file's offset in its block: a file unpacked at 1500 in a block whose first file is at 1000
  // starts at 500.
  const UInt64 start = db_.UnpackPositions[fileIndex] - db_.UnpackPositions[db_.FolderToFile[folder]];
  // A block's files follow each other: a new block, or the same one further on.
  if (folder != folder_ || position_ > start) {
    // Blocks decoded ahead are handed over once, in order.
    if (folder == folder_ && ahead_[folder]) return false;
    // The old block's buffers are released before the new one allocates, so at most one block's
    // buffers are held.
    block_.reset();
    folder_ = folder;
    position_ = 0;
    block_ = OpenBlock(folder);
    if (!block_) return false;
  }
  // Read fails on zero bytes, so a block that ends before start ends this loop with false.
  while (position_ < start) {  // skips what no file of ours uses
    const Byte* data = nullptr;
    size_t got = 0;
    if (!Read(static_cast<size_t>(std::min<UInt64>(start - position_, kAheadPieceSize)), &data, &got)) return false;
  }
  return true;
}

bool BlockReader::Read(size_t size, const Byte** data, size_t* got) {
  // A source at its end hands out zero bytes; that counts as failure, so callers never loop on it.
  if (!block_ || !block_->Next(size, data, got) || *got == 0) return false;
  position_ += *got;
  return true;
}

}  // namespace archive
