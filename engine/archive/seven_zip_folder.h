#pragma once
// One solid block (folder) of a 7z archive decoded as a stream: the packed
// data is read from the archive in small pieces and the decoded bytes come
// out in pieces too, so no block is ever held whole in memory, whatever its
// size. Handles the coder chains 7-Zip writes for ordinary data: Copy, LZMA
// and LZMA2, alone or behind the x86 branch filter (BCJ). Other chains (BCJ2,
// PPMd, the other filters) are decoded whole by the caller.
#include <7z.h>
#include <7zAlloc.h>
#include <LzmaDec.h>
#include <Lzma2Dec.h>

#include <string>
#include <vector>

#include "handles/win_handles.h"

namespace archive {

class FolderStream {
 public:
  // Whether the folder's coder chain is one this class decodes.
  static bool CanStream(const CSzAr& ar, UInt32 folder);

  // The archive is opened again by path, so streams of different folders can
  // run on different threads.
  FolderStream(const CSzArEx& db, UInt32 folder, const std::string& archivePath);
  ~FolderStream();
  FolderStream(const FolderStream&) = delete;
  FolderStream& operator=(const FolderStream&) = delete;

  // Decodes up to `size` further bytes into `out` (fewer only at the end of
  // the block). False on damaged data, a short archive, a read error or a
  // wrong block checksum; the stream is then unusable.
  bool Read(Byte* out, size_t size, size_t* got);

  UInt64 Size() const { return unpackSize_; }
  UInt64 Position() const { return position_; }

 private:
  enum class Method { kCopy, kLzma, kLzma2 };

  bool Start();
  bool FillInput();
  bool Decode(Byte* out, SizeT* outLen, SizeT* inLen, ELzmaFinishMode finish);
  bool MainRead(Byte* out, size_t size, size_t* got);
  bool MainFinished();
  bool FilterRead(Byte* out, size_t size, size_t* got);

  const CSzArEx& db_;
  UInt32 folder_;
  std::string path_;
  bool started_ = false;
  bool failed_ = false;

  ScopedHandle file_;
  UInt64 packLeft_ = 0;
  std::vector<Byte> input_;
  size_t inPos_ = 0;
  size_t inLen_ = 0;

  Method method_ = Method::kCopy;
  CLzmaDec lzma_;
  CLzma2Dec lzma2_;
  ELzmaStatus status_ = LZMA_STATUS_NOT_SPECIFIED;
  UInt64 mainSize_ = 0;
  UInt64 mainDone_ = 0;

  // The x86 branch filter behind the main coder: filter_[pos_, converted_)
  // is ready to hand out, filter_[converted_, length_) awaits more bytes.
  bool x86_ = false;
  std::vector<Byte> filter_;
  size_t pos_ = 0;
  size_t converted_ = 0;
  size_t length_ = 0;
  UInt32 x86State_ = 0;
  UInt32 pc_ = 0;

  UInt64 unpackSize_ = 0;
  UInt64 position_ = 0;
  UInt32 crc_ = 0;
};

}  // namespace archive
