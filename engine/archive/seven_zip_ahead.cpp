/*
 * Runs a producer thread that decodes the listed folders in order into pieces of at most
 * kAheadPieceSize bytes and queues them under one mutex, while Take is the consumer side. Push and
 * Take wait on one condition variable, Push for room in kAheadBudget and Take for a piece or the
 * end, and each notifies after changing the queue. The destructor sets stop_ so that a waiting
 * Push returns, then joins the thread.
 */
#include "archive/seven_zip_ahead.h"

#include <algorithm>
#include <utility>

#include "archive/seven_zip_folder.h"

namespace archive {

AheadDecoder::AheadDecoder(const CSzArEx& db, const std::string& archivePath, std::vector<UInt32> folders)
    : db_(db), path_(archivePath), folders_(std::move(folders)) {
  // Started in the body, after every member is initialised, because Run uses them at once.
  thread_ = std::thread([this] { Run(); });
}

AheadDecoder::~AheadDecoder() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void AheadDecoder::Run() {
  for (UInt32 folder : folders_) {
    if (!DecodeFolder(folder)) break;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

// False when the thread is to end: a stop, or a block that failed (its
// failure is queued for the extraction to find in order).
bool AheadDecoder::DecodeFolder(UInt32 folder) {
  FolderStream stream(db_, folder, path_);
  while (stream.Position() < stream.Size()) {
    AheadPiece piece;
    piece.folder = folder;
    // A block of 2.5 MiB becomes pieces of 1, 1 and 0.5 MiB.
    piece.data.resize(static_cast<size_t>(std::min<UInt64>(kAheadPieceSize, stream.Size() - stream.Position())));
    size_t got = 0;
    if (!stream.Read(piece.data.data(), piece.data.size(), &got)) {
      piece.ok = false;
      piece.data.clear();
      Push(std::move(piece));
      return false;
    }
    if (!Push(std::move(piece))) return false;
  }
  return true;
}

// Waits for room in the budget; false on a stop.
bool AheadDecoder::Push(AheadPiece piece) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A 1 MiB piece waits while 15.5 MiB are queued, until Take frees enough room.
  changed_.wait(lock, [&] { return stop_ || queuedBytes_ + piece.data.size() <= kAheadBudget; });
  if (stop_) return false;
  queuedBytes_ += piece.data.size();
  pieces_.push_back(std::move(piece));
  changed_.notify_all();
  return true;
}

bool AheadDecoder::Take(UInt32 folder, AheadPiece* piece) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [&] { return !pieces_.empty() || finished_; });
  // A failed piece is not popped, so every later Take for that folder also returns false.
  if (pieces_.empty() || pieces_.front().folder != folder || !pieces_.front().ok) return false;
  *piece = std::move(pieces_.front());
  pieces_.pop_front();
  queuedBytes_ -= piece->data.size();
  changed_.notify_all();
  return true;
}

}  // namespace archive
