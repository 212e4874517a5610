#pragma once
// Decodes the solid blocks the extraction will need later on a second
// thread, while the extraction thread decodes and writes the block before
// them: on two cores the blocks of a multi-block archive decode side by side.
// The decoded bytes wait in pieces, at most kAheadBudget bytes at a time, so
// memory stays bounded whatever the block sizes; when the budget is full the
// thread waits for the extraction to take pieces.
#include <7z.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace archive {

constexpr size_t kAheadPieceSize = 1 << 20;
// The extraction's memory is this budget plus one dictionary per block being
// decoded (two at once): 16 MiB and the release builder's 16 MiB dictionaries
// keep the whole engine well under 128 MiB. The builder's solid blocks are at
// most 16 MiB, so the second thread can decode a whole block ahead; larger
// blocks (older releases) still extract, with less of them side by side.
constexpr size_t kAheadBudget = 16 << 20;

struct AheadPiece {
  UInt32 folder = 0;
  bool ok = true;  // false: the block failed to decode here
  std::vector<Byte> data;
};

class AheadDecoder {
 public:
  // Decodes the given folders, each whole and in this order.
  AheadDecoder(const CSzArEx& db, const std::string& archivePath, std::vector<UInt32> folders);
  // Stops the thread (within one piece) and waits for it.
  ~AheadDecoder();
  AheadDecoder(const AheadDecoder&) = delete;
  AheadDecoder& operator=(const AheadDecoder&) = delete;

  // Waits for the next piece, which must belong to `folder`; false when the
  // block failed to decode or the pieces are not the folder's.
  bool Take(UInt32 folder, AheadPiece* piece);

 private:
  void Run();
  bool DecodeFolder(UInt32 folder);
  bool Push(AheadPiece piece);

  const CSzArEx& db_;
  std::string path_;
  std::vector<UInt32> folders_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<AheadPiece> pieces_;
  size_t queuedBytes_ = 0;
  bool stop_ = false;
  bool finished_ = false;  // the thread has pushed all it will push
  std::thread thread_;
};

}  // namespace archive
