#pragma once
// The MD5 of whole files, one after another, read into one reused buffer: the
// scan of the game files hashes thousands of files, and under Wine reading
// each into a freshly allocated 1 MiB block cost several times the hashing.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>

struct FileMd5 {
  enum Kind {
    kDigest,      // md5Hex holds the content's MD5
    kMissing,     // no file (nor folder) of that name
    kUnreadable,  // it exists but could not be opened or read to its end (md5Hex empty)
    kStopped,     // the stop flag was seen before the end
  };
  Kind kind = kMissing;
  std::string md5Hex;  // 32 lower-case hexadecimal digits
};

class FileMd5Reader {
 public:
  FileMd5Reader();
  ~FileMd5Reader();
  FileMd5Reader(const FileMd5Reader&) = delete;
  FileMd5Reader& operator=(const FileMd5Reader&) = delete;

  // Reads the file (an ANSI path, as the game folder's names are) in blocks
  // of the reused buffer; between blocks it looks at the stop flag, if any.
  FileMd5 Read(const std::string& path, const std::atomic<bool>* stop = nullptr);

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};
