#pragma once
// Where the decoded bytes of the archive's solid blocks come from while the
// entries are written, one entry after the other in archive order: a block
// decoded as a stream on this thread, a block decoded ahead on the second
// thread, or (for coder chains the stream decoder lacks) a block decoded
// whole into memory.
#include <7z.h>

#include <memory>
#include <string>
#include <vector>

#include "archive/seven_zip_ahead.h"

namespace archive {

// The largest block decoded whole (coder chains such as BCJ2 or PPMd): one
// buffer that size must fit into the 32-bit process beside everything else.
constexpr UInt64 kWholeBlockLimit = UInt64{1} << 30;

class BlockSource {
 public:
  virtual ~BlockSource() = default;
  // A view of the block's next bytes, at most `max` of them and fewer only at
  // the block's end; valid until the next call. False on a decoding error.
  virtual bool Next(size_t max, const Byte** data, size_t* size) = 0;
};

class BlockReader {
 public:
  // `stream` reads the archive for blocks decoded whole (this thread only).
  BlockReader(const CSzArEx& db, ILookInStreamPtr stream, const std::string& archivePath);
  ~BlockReader();
  BlockReader(const BlockReader&) = delete;
  BlockReader& operator=(const BlockReader&) = delete;

  // Positions the reader at the start of the file's data: the following
  // Read calls return its bytes. False when the block cannot be decoded up
  // to there.
  bool Seek(UInt32 fileIndex);
  // The next `size` bytes as a view (at most `size`, at least one byte).
  bool Read(size_t size, const Byte** data, size_t* got);

 private:
  std::unique_ptr<BlockSource> OpenBlock(UInt32 folder);

  const CSzArEx& db_;
  ILookInStreamPtr stream_;
  std::string path_;
  std::vector<bool> ahead_;  // by folder: decoded on the second thread
  std::unique_ptr<AheadDecoder> aheadDecoder_;
  std::unique_ptr<BlockSource> block_;
  UInt32 folder_ = 0xFFFFFFFF;
  UInt64 position_ = 0;  // in the current block
};

}  // namespace archive
