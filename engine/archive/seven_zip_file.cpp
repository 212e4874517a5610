#include "archive/seven_zip_file.h"

#include <windows.h>

#include <7z.h>
#include <7zAlloc.h>
#include <7zCrc.h>
#include <7zFile.h>

#include <mutex>
#include <vector>

#include "archive/engine_file_skip.h"
#include "archive/entry_name.h"
#include "archive/extract_target.h"
#include "archive/seven_zip_blocks.h"
#include "archive/wide_name.h"
#include "handles/win_handles.h"

namespace {

constexpr size_t kLookAheadBufferSize = 1 << 18;
// The most one WriteFile call writes.
constexpr UInt64 kWritePiece = 1 << 20;

const ISzAlloc kAllocMain = {SzAlloc, SzFree};
const ISzAlloc kAllocTemp = {SzAllocTemp, SzFreeTemp};

void GenerateCrcTableOnce() {
  static std::once_flag once;
  std::call_once(once, [] { CrcGenerateTable(); });
}

// The archive file, the look-ahead reader over it and the decoded directory;
// all released together.
class OpenArchive {
 public:
  OpenArchive() {
    File_Construct(&file_.file);
    SzArEx_Init(&db_);
  }
  ~OpenArchive() {
    SzArEx_Free(&db_, &kAllocMain);
    if (look_.buf) ISzAlloc_Free(&kAllocMain, look_.buf);
    if (fileOpen_) File_Close(&file_.file);
  }
  OpenArchive(const OpenArchive&) = delete;
  OpenArchive& operator=(const OpenArchive&) = delete;

  bool Open(const std::string& path) {
    if (InFile_Open(&file_.file, path.c_str()) != 0) return false;  // shared for reading
    fileOpen_ = true;
    FileInStream_CreateVTable(&file_);
    file_.wres = 0;
    LookToRead2_CreateVTable(&look_, False);
    look_.buf = static_cast<Byte*>(ISzAlloc_Alloc(&kAllocMain, kLookAheadBufferSize));
    if (!look_.buf) return false;
    look_.bufSize = kLookAheadBufferSize;
    look_.realStream = &file_.vt;
    LookToRead2_INIT(&look_);
    GenerateCrcTableOnce();
    return SzArEx_Open(&db_, &look_.vt, &kAllocMain, &kAllocTemp) == SZ_OK;
  }

  const CSzArEx& Db() const { return db_; }
  ILookInStreamPtr Stream() const { return &look_.vt; }

 private:
  CFileInStream file_{};
  CLookToRead2 look_{};
  CSzArEx db_{};
  bool fileOpen_ = false;
};

std::wstring EntryName(const CSzArEx& db, UInt32 index) {
  const size_t length = SzArEx_GetFileNameUtf16(&db, index, nullptr);  // with the terminating zero
  std::vector<UInt16> utf16(length + 1, 0);
  SzArEx_GetFileNameUtf16(&db, index, utf16.data());
  std::wstring name;
  for (size_t i = 0; i < length && utf16[i] != 0; ++i) name += static_cast<wchar_t>(utf16[i]);
  return name;
}

// Creates the folders on the way to the entry and returns its name with "\"
// separators.
std::wstring CreateFoldersOf(std::wstring name) {
  archive::CreateParentFolders(name);
  for (wchar_t& c : name) {
    if (c == L'/') c = L'\\';
  }
  return name;
}

// Writes the file's bytes from the block reader as they are decoded, and
// checks them against the archive's checksum. Empty on success, else the
// error text; `decodeFailed` tells a damaged block from a write error (a
// file cut short by either is removed again). Before each piece the sink may
// ask to stop: `stopped`, and nothing more is written.
std::string WriteTarget(const std::wstring& target, archive::BlockReader& blocks, UInt64 size,
                        const UInt32* expectedCrc, IUnZipSink* sink, bool* decodeFailed, bool* outOfSpace,
                        bool* stopped) {
  *decodeFailed = false;
  ScopedHandle file = archive::OpenExtractTarget(target, FILE_SHARE_READ, FILE_ATTRIBUTE_NORMAL);
  if (!file) {
    *outOfSpace = archive::IsOutOfSpace(target, 0);
    return "can not open output file";
  }
  UInt32 crc = CRC_INIT_VAL;
  bool wroteAll = true;
  while (size > 0 && wroteAll) {
    if (sink && sink->IsUnzipStopRequested()) {
      *stopped = true;  // the file stays as far as it got
      return std::string();
    }
    const Byte* data = nullptr;
    size_t got = 0;
    if (!blocks.Read(static_cast<size_t>(size < kWritePiece ? size : kWritePiece), &data, &got)) {
      *decodeFailed = true;
      break;
    }
    crc = CrcUpdate(crc, data, got);
    DWORD written = 0;
    wroteAll = WriteFile(file.get(), data, static_cast<DWORD>(got), &written, nullptr) && written == got;
    if (!wroteAll) *outOfSpace = archive::IsOutOfSpace(target, got);
    size -= got;
  }
  if (!*decodeFailed && wroteAll && expectedCrc && CRC_GET_DIGEST(crc) != *expectedCrc) *decodeFailed = true;
  const bool closed = file.CloseChecked();
  if (*decodeFailed || !wroteAll) {
    DeleteFileW(target.c_str());
    return *decodeFailed ? std::string() : "can not write output file";
  }
  if (!closed) {
    *outOfSpace = archive::IsOutOfSpace(target, 0);
    return "can not close output file";
  }
  return std::string();
}

// Attributes that can be set on a plain file: the archive may also carry
// Unix permission bits (upper half, flagged by 0x8000) from other systems.
DWORD SettableAttributes(UInt32 attributes) {
  return attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                       FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
}

}  // namespace

bool C7ZipFile::ExtractAll(IUnZipSink* sink) {
  cancelled_ = false;
  outOfSpace_ = false;
  std::wstring lastWritten;  // the last file this extraction wrote whole
  OpenArchive archive;
  if (!archive.Open(path_)) {
    message_ = " " + path_;
    return false;
  }
  const CSzArEx& db = archive.Db();
  const int count = static_cast<int>(db.NumFiles);
  if (sink) sink->OnUnzipProgress(count, 0, nullptr);

  archive::BlockReader blocks(db, archive.Stream(), path_);
  for (UInt32 i = 0; i < db.NumFiles; ++i) {
    const std::wstring name = EntryName(db, i);
    const std::string shownName = archive::CodePageName(name);
    if (sink && sink->IsUnzipCancelled()) {
      cancelled_ = true;
      return false;
    }
    if (sink) sink->OnUnzipProgress(count, static_cast<int>(i + 1), shownName.c_str());

    // Names that would land outside the game folder are refused.
    if (!archive::IsSafeEntryName(name)) {
      message_ = " " + shownName;
      return false;
    }
    const bool isDir = SzArEx_IsDir(&db, i);
    if (!isDir && archive::SkipsEngineOwnFile(name, shownName)) continue;
    if (!isDir && !blocks.Seek(i)) {
      message_ = " " + shownName;
      return false;
    }
    const std::wstring target = CreateFoldersOf(name);
    if (isDir) {
      CreateDirectoryW(target.c_str(), nullptr);
      continue;
    }
    const UInt32* crc = SzBitWithVals_Check(&db.CRCs, i) ? &db.CRCs.Vals[i] : nullptr;
    bool decodeFailed = false;
    bool stopped = false;
    const std::string error =
        WriteTarget(target, blocks, SzArEx_GetFileSize(&db, i), crc, sink, &decodeFailed, &outOfSpace_, &stopped);
    if (stopped) {
      cancelled_ = true;
      return false;
    }
    if (decodeFailed) {
      message_ = " " + shownName;
      return false;
    }
    if (!error.empty()) {
      if (outOfSpace_) archive::GiveBackRoom(lastWritten);
      message_ = " " + error;
      return false;
    }
    lastWritten = target;
    if (SzBitWithVals_Check(&db.Attribs, i)) {
      const DWORD attributes = SettableAttributes(db.Attribs.Vals[i]);
      SetFileAttributesW(target.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL);
    }
  }
  return true;
}
