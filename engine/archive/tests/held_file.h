#pragma once
// A file of the game folder held by another process, as a running game
// program, a virus scanner or an indexer holds it.
#include <string>

#include "handles/win_handles.h"

namespace archive_test {

// What HeldFile writes into a file it holds open ("open", "share").
extern const char kHeldFileContent[];

// Runs the holder process (archive_file_holder) for the lifetime of the
// object. "run" starts a copy of the holder saved as <file>, as a running
// game program; "open" holds <file> open without delete sharing; "share"
// with every sharing. The holder lets go when the release flag file appears
// in the current folder (the destructor writes it and waits for the holder);
// holders that share a release flag let go together.
class HeldFile {
 public:
  HeldFile(const std::string& mode, const std::string& file, const std::string& readyFlag = "holder.ready",
           const std::string& releaseFlag = "holder.release");
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;
  bool Holding() const;
  // Writes the release flag and waits (bounded) until the holder has ended.
  void Release();

 private:
  std::string readyFlag_;
  std::string releaseFlag_;
  ScopedHandle process_;
};

}  // namespace archive_test
