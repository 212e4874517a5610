#pragma once
// An owned C stream (FILE*), closed when it goes. Portable.
#include <cstdio>

#include "handles/unique_handle.h"

struct StdioFileTraits {
  using Type = std::FILE*;
  static Type Empty() { return nullptr; }
  static bool Valid(Type file) { return file != nullptr; }
  static void Close(Type file) { std::fclose(file); }
};

// Where the result of closing matters (a written file whose last buffer may
// not fit on the disk), call CloseChecked instead of letting it go.
class StdioFile : public UniqueHandle<StdioFileTraits> {
 public:
  using UniqueHandle::UniqueHandle;
  static StdioFile Open(const char* path, const char* mode) { return StdioFile(std::fopen(path, mode)); }
  // Closes now; false when the stream was not open or its last write failed.
  // Flushed on its own first: the C runtime under Wine reports success from
  // a close whose flush failed (a full disk), the file cut short.
  bool CloseChecked() {
    std::FILE* file = release();
    if (file == nullptr) return false;
    const bool flushed = std::fflush(file) == 0;
    return std::fclose(file) == 0 && flushed;
  }
};
