#include "archive/seven_zip_folder.h"

#include <Bra.h>
#include <7zCrc.h>

#include <algorithm>
#include <cstring>

namespace archive {

namespace {

constexpr UInt32 kCopy = 0;
constexpr UInt32 kLzma2 = 0x21;
constexpr UInt32 kLzma = 0x30101;
constexpr UInt32 kX86 = 0x3030103;

constexpr size_t kInputSize = 1 << 20;
constexpr size_t kFilterSize = 1 << 20;
// Decoder calls that move no byte in or out while input remains mean damaged
// data; this many in a row end the block.
constexpr int kMaxIdleCalls = 4;

const ISzAlloc kAlloc = {SzAlloc, SzFree};

bool IsMainMethod(UInt64 id) { return id == kCopy || id == kLzma || id == kLzma2; }

struct Chain {
  int main = -1;  // coder index of Copy/LZMA/LZMA2
  int x86 = -1;   // coder index of the x86 filter, or -1
};

// The chain of a folder: one main coder reading the single packed stream,
// optionally followed by the x86 filter reading the main coder's output.
bool ParseChain(const CSzAr& ar, UInt32 folder, CSzFolder* f, Chain* chain) {
  CSzData sd;
  sd.Data = ar.CodersData + ar.FoCodersOffsets[folder];
  sd.Size = ar.FoCodersOffsets[folder + 1] - ar.FoCodersOffsets[folder];
  if (SzGetNextFolderItem(f, &sd) != SZ_OK) return false;
  if (f->NumPackStreams != 1) return false;
  for (UInt32 i = 0; i < f->NumCoders; ++i) {
    if (f->Coders[i].NumStreams != 1) return false;
  }
  if (f->NumCoders == 1) {
    if (!IsMainMethod(f->Coders[0].MethodID) || f->NumBonds != 0 || f->PackStreams[0] != 0) return false;
    chain->main = 0;
    return true;
  }
  if (f->NumCoders != 2 || f->NumBonds != 1) return false;
  const int main = IsMainMethod(f->Coders[0].MethodID) ? 0 : 1;
  const int x86 = 1 - main;
  if (!IsMainMethod(f->Coders[main].MethodID) || f->Coders[x86].MethodID != kX86 || f->Coders[x86].PropsSize != 0) {
    return false;
  }
  // Each coder has one input and one output, numbered like the coders.
  if (f->Bonds[0].InIndex != static_cast<UInt32>(x86) || f->Bonds[0].OutIndex != static_cast<UInt32>(main) ||
      f->PackStreams[0] != static_cast<UInt32>(main)) {
    return false;
  }
  chain->main = main;
  chain->x86 = x86;
  return true;
}

}  // namespace

bool FolderStream::CanStream(const CSzAr& ar, UInt32 folder) {
  CSzFolder f;
  Chain chain;
  return ParseChain(ar, folder, &f, &chain);
}

FolderStream::FolderStream(const CSzArEx& db, UInt32 folder, const std::string& archivePath)
    : db_(db), folder_(folder), path_(archivePath) {
  LzmaDec_CONSTRUCT(&lzma_);
  Lzma2Dec_CONSTRUCT(&lzma2_);
  unpackSize_ = SzAr_GetFolderUnpackSize(&db.db, folder);
  crc_ = CRC_INIT_VAL;
}

FolderStream::~FolderStream() {
  LzmaDec_Free(&lzma_, &kAlloc);
  Lzma2Dec_Free(&lzma2_, &kAlloc);
}

bool FolderStream::Start() {
  const CSzAr& ar = db_.db;
  CSzFolder f;
  Chain chain;
  if (!ParseChain(ar, folder_, &f, &chain)) return false;
  const CSzCoderInfo& coder = f.Coders[chain.main];
  const Byte* props = ar.CodersData + ar.FoCodersOffsets[folder_] + coder.PropsOffset;
  mainSize_ = ar.CoderUnpackSizes[ar.FoToCoderUnpackSizes[folder_] + chain.main];
  if (chain.x86 >= 0 && mainSize_ != unpackSize_) return false;

  const UInt32 packIndex = ar.FoStartPackStreamIndex[folder_];
  const UInt64 packStart = db_.dataPos + ar.PackPositions[packIndex];
  packLeft_ = ar.PackPositions[packIndex + 1] - ar.PackPositions[packIndex];

  switch (coder.MethodID) {
    case kCopy:
      method_ = Method::kCopy;
      if (packLeft_ != mainSize_) return false;
      break;
    case kLzma:
      method_ = Method::kLzma;
      if (LzmaDec_Allocate(&lzma_, props, coder.PropsSize, &kAlloc) != SZ_OK) return false;
      LzmaDec_Init(&lzma_);
      break;
    default:
      method_ = Method::kLzma2;
      if (coder.PropsSize != 1 || Lzma2Dec_Allocate(&lzma2_, props[0], &kAlloc) != SZ_OK) return false;
      Lzma2Dec_Init(&lzma2_);
      break;
  }
  if (chain.x86 >= 0) {
    x86_ = true;
    filter_.resize(kFilterSize);
    x86State_ = Z7_BRANCH_CONV_ST_X86_STATE_INIT_VAL;
  }

  file_.reset(CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file_) return false;
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(packStart);
  if (!SetFilePointerEx(file_.get(), at, nullptr, FILE_BEGIN)) return false;
  input_.resize(kInputSize);
  return true;
}

// Reads more packed bytes when all are used; at the end of the packed data
// there are none, and the decoder is called with what it keeps itself (an
// LZMA decoder holds back the last few bytes). False on a read error.
bool FolderStream::FillInput() {
  if (inPos_ < inLen_ || packLeft_ == 0) return true;
  const DWORD want = static_cast<DWORD>(std::min<UInt64>(packLeft_, input_.size()));
  DWORD read = 0;
  if (!ReadFile(file_.get(), input_.data(), want, &read, nullptr) || read == 0) return false;
  packLeft_ -= read;
  inPos_ = 0;
  inLen_ = read;
  return true;
}

// One call of the LZMA or LZMA2 decoder on the unused input.
bool FolderStream::Decode(Byte* out, SizeT* outLen, SizeT* inLen, ELzmaFinishMode finish) {
  const Byte* in = input_.data() + inPos_;
  const SRes res = method_ == Method::kLzma ? LzmaDec_DecodeToBuf(&lzma_, out, outLen, in, inLen, finish, &status_)
                                            : Lzma2Dec_DecodeToBuf(&lzma2_, out, outLen, in, inLen, finish, &status_);
  return res == SZ_OK;
}

// Decodes up to `size` bytes of the main coder's output (less only at its end).
bool FolderStream::MainRead(Byte* out, size_t size, size_t* got) {
  size = static_cast<size_t>(std::min<UInt64>(size, mainSize_ - mainDone_));
  size_t done = 0;
  int idle = 0;
  while (done < size) {
    if (!FillInput()) return false;
    SizeT srcLen = inLen_ - inPos_;
    SizeT destLen = size - done;
    if (method_ == Method::kCopy) {
      if (srcLen == 0) return false;  // the block needs more than it has
      destLen = srcLen = std::min(srcLen, destLen);
      std::memcpy(out + done, input_.data() + inPos_, destLen);
    } else {
      // The last bytes of the block must end the coder's stream.
      const ELzmaFinishMode finish = mainDone_ + done + destLen == mainSize_ ? LZMA_FINISH_END : LZMA_FINISH_ANY;
      if (!Decode(out + done, &destLen, &srcLen, finish)) return false;
      if (status_ == LZMA_STATUS_FINISHED_WITH_MARK && mainDone_ + done + destLen != mainSize_) return false;
    }
    inPos_ += srcLen;
    done += destLen;
    idle = srcLen == 0 && destLen == 0 ? idle + 1 : 0;
    if (idle >= kMaxIdleCalls) return false;
  }
  mainDone_ += done;
  *got = done;
  return mainDone_ < mainSize_ || MainFinished();
}

// At the end of the main coder's output: every packed byte was used and the
// coder's stream ended there.
bool FolderStream::MainFinished() {
  if (method_ == Method::kCopy) return inPos_ == inLen_ && packLeft_ == 0;
  // An end mark may follow the last byte of output: bytes that give no output.
  for (int i = 0; i < kMaxIdleCalls && status_ != LZMA_STATUS_FINISHED_WITH_MARK; ++i) {
    if (status_ == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK && inPos_ == inLen_ && packLeft_ == 0) break;
    if (!FillInput()) return false;
    SizeT srcLen = inLen_ - inPos_;
    SizeT destLen = 0;
    if (!Decode(nullptr, &destLen, &srcLen, LZMA_FINISH_END)) return false;
    inPos_ += srcLen;
  }
  // LZMA2 always ends with its mark; LZMA may end without one.
  const bool ended = status_ == LZMA_STATUS_FINISHED_WITH_MARK ||
                     (method_ == Method::kLzma && status_ == LZMA_STATUS_MAYBE_FINISHED_WITHOUT_MARK);
  return ended && inPos_ == inLen_ && packLeft_ == 0;
}

// The main coder's output through the x86 filter. The filter keeps the last
// few bytes of a piece until the bytes after them are known.
bool FolderStream::FilterRead(Byte* out, size_t size, size_t* got) {
  size_t done = 0;
  while (done < size) {
    if (pos_ < converted_) {
      const size_t n = std::min(size - done, converted_ - pos_);
      std::memcpy(out + done, filter_.data() + pos_, n);
      pos_ += n;
      done += n;
      continue;
    }
    if (mainDone_ == mainSize_ && converted_ == length_) break;  // all handed out
    std::memmove(filter_.data(), filter_.data() + converted_, length_ - converted_);
    length_ -= converted_;
    pos_ = converted_ = 0;
    size_t more = 0;
    if (!MainRead(filter_.data() + length_, filter_.size() - length_, &more)) return false;
    length_ += more;
    const Byte* end = z7_BranchConvSt_X86_Dec(filter_.data(), length_, pc_, &x86State_);
    converted_ = static_cast<size_t>(end - filter_.data());
    pc_ += static_cast<UInt32>(converted_);
    // The last bytes of the block are never converted.
    if (mainDone_ == mainSize_) converted_ = length_;
  }
  *got = done;
  return true;
}

bool FolderStream::Read(Byte* out, size_t size, size_t* got) {
  *got = 0;
  if (failed_) return false;
  if (!started_) {
    started_ = true;
    if (!Start()) {
      failed_ = true;
      return false;
    }
  }
  size = static_cast<size_t>(std::min<UInt64>(size, unpackSize_ - position_));
  if (size == 0) return true;
  const bool ok = x86_ ? FilterRead(out, size, got) : MainRead(out, size, got);
  if (!ok || *got != size) {
    failed_ = true;
    return false;
  }
  crc_ = CrcUpdate(crc_, out, *got);
  position_ += *got;
  if (position_ == unpackSize_ && SzBitWithVals_Check(&db_.db.FolderCRCs, folder_) &&
      CRC_GET_DIGEST(crc_) != db_.db.FolderCRCs.Vals[folder_]) {
    failed_ = true;
    return false;
  }
  return true;
}

}  // namespace archive
