#include "archive/zip_file.h"

#include <windows.h>

#include <unzip.h>
// after unzip.h, which brings the declarations it needs
#include <iowin32.h>

#include <climits>
#include <vector>

#include "archive/engine_file_skip.h"
#include "archive/entry_name.h"
#include "archive/extract_target.h"
#include "archive/wide_name.h"
#include "archive/zip_entry_name.h"
#include "archive/zip_result.h"
#include "handles/win_handles.h"

namespace {

constexpr unsigned kInflateBlockSize = 16384;
constexpr unsigned long kDirectoryAttribute = 0x10;
constexpr size_t kMaxFieldLength = 0xFFFF;  // names and extra fields have 16-bit lengths

// Only the DOS attribute bits of the entry are given to CreateFile: archives
// made on other systems keep their own permission bits in the upper half,
// which CreateFile would read as FILE_FLAG_* values. Read-only is never set,
// so the next update can replace the file.
DWORD CreationAttributes(unsigned long entryAttributes) {
  const DWORD kept = entryAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE);
  return kept ? kept : FILE_ATTRIBUTE_NORMAL;
}

void SetFileTimeFromDos(HANDLE file, unsigned long dosDate) {
  FILETIME local, utc;
  if (!DosDateTimeToFileTime(static_cast<WORD>(dosDate >> 16), static_cast<WORD>(dosDate), &local)) return;
  if (!LocalFileTimeToFileTime(&local, &utc)) return;
  SetFileTime(file, &utc, &utc, &utc);
}

// minizip refuses an archive whose directory end record sits at offset 0,
// which is exactly what a zip without entries is: recognise that one here.
bool IsEmptyZip(const char* path) {
  const ScopedHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) return false;
  unsigned char record[22];
  DWORD got = 0;
  const bool read = ReadFile(file.get(), record, sizeof record, &got, nullptr) && got == sizeof record;
  const unsigned entries = record[10] | (record[11] << 8);
  return read && record[0] == 'P' && record[1] == 'K' && record[2] == 5 && record[3] == 6 && entries == 0;
}

}  // namespace

CZipFile::~CZipFile() { Close(); }

void CZipFile::Close() {
  if (archive_) {
    unzClose(static_cast<unzFile>(archive_));
    archive_ = nullptr;
  }
  emptyArchive_ = false;
}

bool CZipFile::Open(const char* path) {
  Close();
  zlib_filefunc64_def io;
  fill_win32_filefunc64A(&io);
  archive_ = unzOpen2_64(path, &io);
  emptyArchive_ = !archive_ && IsEmptyZip(path);
  if (!archive_ && !emptyArchive_) {
    message_ = std::string(" ") + path;
    return false;
  }
  rootFolder_ = archive::CurrentFolderWithSeparator();
  return true;
}

bool CZipFile::LocateEntry(const char* name) {
  unzFile zip = static_cast<unzFile>(archive_);
  if (!zip) return false;
  const std::string wanted = archive::TopLevelNameKey(name);
  if (wanted.empty()) return false;
  std::vector<char> rawName(kMaxFieldLength + 1, '\0');
  unz64_file_pos found = {};
  bool any = false;
  for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, rawName.data(), kMaxFieldLength, nullptr, 0, nullptr, 0) != UNZ_OK)
      return false;
    if (archive::TopLevelNameKey(std::string(rawName.data(), info.size_filename)) != wanted) continue;
    // The last one wins, as in the folder an extraction of every entry leaves.
    any = unzGetFilePos64(zip, &found) == UNZ_OK;
  }
  return any && unzGoToFilePos64(zip, &found) == UNZ_OK;
}

bool CZipFile::HasEntry(const char* name) { return LocateEntry(name); }

bool CZipFile::ReadEntry(const char* name, size_t maxSize, std::string* bytes) {
  unzFile zip = static_cast<unzFile>(archive_);
  bytes->clear();
  if (!LocateEntry(name)) return false;
  unz_file_info64 info;
  if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  if (info.uncompressed_size > maxSize) return false;
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::vector<char> block(kInflateBlockSize);
  int got = 0;
  while ((got = unzReadCurrentFile(zip, block.data(), kInflateBlockSize)) > 0 && bytes->size() <= maxSize) {
    bytes->append(block.data(), static_cast<size_t>(got));
  }
  // Closing checks the CRC-32 of an entry read to its end.
  const bool whole = got == 0 && unzCloseCurrentFile(zip) == UNZ_OK && bytes->size() <= maxSize;
  if (got != 0) unzCloseCurrentFile(zip);
  if (!whole) bytes->clear();
  return whole;
}

bool CZipFile::ExtractAll(IUnZipSink* sink) {
  outOfSpace_ = false;
  unzFile zip = static_cast<unzFile>(archive_);
  cancelled_ = false;
  if (emptyArchive_) {
    SetLastZipResult(kZipResultOk);
    return true;
  }
  if (!zip) {
    SetLastZipResult(kZipResultNoArchive);
    return false;
  }
  unz_global_info64 global;
  // The progress counts entries in an int: a zip64 directory that claims
  // more entries than that is damaged (no game ships two thousand million
  // files), refused before any file is written.
  if (unzGetGlobalInfo64(zip, &global) != UNZ_OK || global.number_entry > static_cast<ZPOS64_T>(INT_MAX)) {
    SetLastZipResult(kZipResultCorrupt);
    message_ = " bad zip directory";
    return false;
  }
  SetLastZipResult(kZipResultOk);
  const int count = static_cast<int>(global.number_entry);
  if (global.number_entry < 1) return true;
  if (sink) sink->OnUnzipProgress(count, 0, nullptr);

  std::wstring lastWritten;  // the last file this extraction wrote whole
  std::vector<char> rawName(kMaxFieldLength + 1, '\0');
  std::vector<char> extra(kMaxFieldLength + 1, '\0');
  for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
    const int step = i == 0 ? unzGoToFirstFile(zip) : unzGoToNextFile(zip);
    unz_file_info64 info;
    if (step != UNZ_OK || unzGetCurrentFileInfo64(zip, &info, rawName.data(), kMaxFieldLength, extra.data(),
                                                  kMaxFieldLength, nullptr, 0) != UNZ_OK) {
      message_ = ", bad zip directory";
      SetLastZipResult(kZipResultCorrupt);
      return false;
    }
    const archive::ZipEntryName decoded = archive::DecodeZipEntryName(
        std::string(rawName.data(), info.size_filename), static_cast<uint16_t>(info.flag),
        std::string(extra.data(), info.size_file_extra), static_cast<uint16_t>(info.version));
    if (info.external_fa & kDirectoryAttribute) continue;

    std::wstring name;
    const bool readable = archive::WidenName(decoded.bytes, decoded.utf8, &name);
    name = archive::ToBackslashes(name);
    const std::string shownName = readable ? archive::CodePageName(name) : archive::ToBackslashes(decoded.bytes);

    if (sink && sink->IsUnzipCancelled()) {
      cancelled_ = true;  // unfinished, but not broken: the caller decides
      return false;
    }
    if (sink) sink->OnUnzipProgress(count, static_cast<int>(i + 1), shownName.c_str());

    // Names that would land outside the game folder, or that are not text in
    // their encoding, are refused: no output file.
    const bool safe = readable && archive::IsSafeEntryName(name);
    if (!safe) SetLastZipResult(kZipResultNoOutputFile);
    if (safe && archive::SkipsEngineOwnFile(name, shownName)) continue;
    const std::wstring target = rootFolder_ + name;
    if (!safe || !ExtractCurrentEntry(target, info.external_fa, info.dosDate, sink)) {
      if (cancelled_) return false;  // stopped inside the entry: unfinished, not broken
      if (outOfSpace_) archive::GiveBackRoom(lastWritten);
      message_ = ", " + shownName;
      return false;
    }
    lastWritten = target;
  }
  return true;
}

bool CZipFile::ExtractCurrentEntry(const std::wstring& target, unsigned long attributes, unsigned long dosDate,
                                   IUnZipSink* sink) {
  unzFile zip = static_cast<unzFile>(archive_);
  ScopedHandle file = archive::OpenExtractTarget(target, 0, CreationAttributes(attributes));
  if (!file) {
    outOfSpace_ = archive::IsOutOfSpace(target, 0);
    SetLastZipResult(kZipResultNoOutputFile);
    return false;
  }

  unsigned failure = kZipResultOk;
  int result = unzOpenCurrentFile(zip);
  if (result == UNZ_OK) {
    std::vector<char> block(kInflateBlockSize);
    for (;;) {  // ends at the entry's end, at the first error or at a stop
      if (sink && sink->IsUnzipStopRequested()) {
        cancelled_ = true;
        break;
      }
      const int got = unzReadCurrentFile(zip, block.data(), kInflateBlockSize);
      if (got <= 0) {
        result = got;
        break;
      }
      DWORD written = 0;
      if (!WriteFile(file.get(), block.data(), static_cast<DWORD>(got), &written, nullptr) ||
          written != static_cast<DWORD>(got)) {
        outOfSpace_ = archive::IsOutOfSpace(target, static_cast<unsigned>(got));
        failure = kZipResultWriteFailed;
        break;
      }
    }
    const int closed = unzCloseCurrentFile(zip);  // reports a CRC mismatch
    if (result == UNZ_OK) result = closed;
  }
  if (cancelled_) return false;  // the file stays as far as it got
  if (failure == kZipResultOk && result != UNZ_OK) failure = kZipResultCorrupt;
  SetFileTimeFromDos(file.get(), dosDate);
  file.reset();
  // A file that failed is of no use: a damaged one must not look installed,
  // and the room of one cut short by a full disk goes back to the disk (for
  // the log line, for the next try, which writes it anew).
  if (failure != kZipResultOk) DeleteFileW(target.c_str());
  SetLastZipResult(failure);
  return failure == kZipResultOk;
}
