/*
 * Reads, replaces and deletes the moves record in "update\". ReadWhole tells a missing file apart
 * from one that is there but cannot be read, and ReadMovesRecord maps this to the three states.
 * WriteMovesRecord replaces the record through a temporary file and a rename. AddToMovesRecord
 * reads, merges and writes back, so the record only grows until RemoveMovesRecord deletes it.
 */
#include "chunked/moves_record_file.h"

#include <windows.h>

#include "disk/disk_space.h"
#include "handles/win_handles.h"

namespace {

// A record is a few dozen bytes per file; anything much larger is not one.
constexpr DWORD kMaxRecordBytes = 64u << 20;

// Returns true with *exists false when the file or its folder is missing, and true with the text
// once it is read whole. Any other outcome returns false. An empty file reads as empty text, which
// ParseMovesRecord then refuses.
bool ReadWhole(const char* path, std::string* text, bool* exists) {
  *exists = false;
  const ScopedHandle file(
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;  // else: there, not readable
  }
  *exists = true;
  LARGE_INTEGER size;
  // The size cap is checked before the buffer is allocated, so an oversized file is never read.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxRecordBytes) return false;
  text->assign(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  return text->empty() ||
         (ReadFile(file.get(), &(*text)[0], static_cast<DWORD>(text->size()), &read, nullptr) && read == text->size());
}

}  // namespace

MovesRecordState ReadMovesRecord(MovesRecord* record) {
  std::string text;
  bool exists = false;
  // A file that is there but cannot be read counts as a record that names nothing for certain.
  if (!ReadWhole(kMovesRecordPath, &text, &exists)) return MovesRecordState::kUnreadable;
  if (!exists) return MovesRecordState::kNone;
  return ParseMovesRecord(text, record) ? MovesRecordState::kRead : MovesRecordState::kUnreadable;
}

bool WriteMovesRecord(const MovesRecord& record, std::string* why, bool* diskFull) {
  *diskFull = false;
  const std::string text = FormatMovesRecord(record);
  const std::string temporary = std::string(kMovesRecordPath) + ".tmp";
  CreateDirectoryA("update", nullptr);
  bool written = false;
  {
    ScopedHandle file(
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD done = 0;
    written = file && WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &done, nullptr) &&
              done == text.size() && FlushFileBuffers(file.get());
    // The close is checked even after a failed write, so the handle is always released, and a
    // failed close also counts as not written.
    written = file.CloseChecked() && written;
  }
  if (written && MoveFileExA(temporary.c_str(), kMovesRecordPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *diskFull = disk_space::FailedForSpace(temporary, text.size());
  DeleteFileA(temporary.c_str());
  *why = std::string("cannot write ") + kMovesRecordPath;
  return false;
}

bool AddToMovesRecord(const MovesRecord& files, std::string* why, bool* diskFull) {
  *diskFull = false;
  MovesRecord record;
  switch (ReadMovesRecord(&record)) {
    case MovesRecordState::kUnreadable:
      // Nothing is written and true is returned, because writing `files` over the record would
      // replace one that puts every file in doubt with one naming only these.
      return true;
    case MovesRecordState::kNone:
    case MovesRecordState::kRead:
      break;
  }
  // When there is no record yet, the merge leaves `files` alone to be written.
  record.Merge(files);
  return WriteMovesRecord(record, why, diskFull);
}

void RemoveMovesRecord() { DeleteFileA(kMovesRecordPath); }
