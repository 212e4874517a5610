/*
 * Finds the "DelFiles*.dat" lists in the current folder, applies them in descending name order and
 * deletes each list once it is applied. Records are fixed-size blocks whose name ends at the first
 * zero byte. Names outside the game folder, or names a release may not write, are skipped. Each
 * accepted name is deleted along with its stored copy under "maindata/", keyed by the MD5 hex of
 * the name. The accepted records are appended to the kept file so that ReapplyKeptDeletions can
 * remove those files again on a later check.
 */
#include "release/deletion_lists.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/ascii_case.h"
#include "digest/file_digest.h"
#include "game/game_path.h"
#include "game/release_writable.h"
#include "config/launch_log.h"
#include "release/release_records.h"
#include "handles/win_handles.h"

namespace {

constexpr size_t kRecordSize = kDeletionRecordSize;

std::vector<std::string> ListFiles() {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA("DelFiles*.dat", &found));
  if (!search) return names;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
  } while (FindNextFileA(search.get(), &found));
  // In descending byte order, "DelFiles2.dat" comes before "DelFiles10.dat", since '2' sorts after
  // '1'.
  std::sort(names.begin(), names.end(), std::greater<std::string>());  // byte order, descending
  return names;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string KeyOf(const std::string& name) { return Md5HexOfBytes(name.data(), name.size()); }
std::string StoredCopyOf(const std::string& name) { return "maindata/" + KeyOf(name); }

// The names of a list's records that a release may delete (the path rules
// for names from the server), each with its record's bytes.
struct DeletionRecord {
  std::string name;
  std::string bytes;
};

std::vector<DeletionRecord> ReadRecords(const std::string& bytes, bool logRefused) {
  std::vector<DeletionRecord> records;
  // Only whole records are read; a trailing partial record is ignored.
  for (size_t offset = 0; offset + kRecordSize <= bytes.size(); offset += kRecordSize) {
    const char* record = bytes.data() + offset;
    const void* end = std::memchr(record, '\0', kRecordSize);
    // A record with no zero byte uses all of its bytes as the name.
    const std::string name(record, end ? static_cast<const char*>(end) - record : kRecordSize);
    if (!IsInsideGameFolder(name)) {  // never delete outside the game folder, nor a device's name
      if (logRefused && !name.empty()) {
        WriteLaunchLog(("skipped deletion of " + name +
                        ": not a name inside the game folder (outside it, or one Windows reserves)")
                           .c_str());
      }
      continue;
    }
    if (!IsReleaseWritableHere(name)) {
      if (logRefused) {
        WriteLaunchLog(
            ("skipped deletion of " + name + ": the engine's own file is never deleted by a release").c_str());
      }
      continue;
    }
    // The whole record is kept, not just the name, so the kept file stays in the lists' own record
    // form.
    records.push_back({name, std::string(record, kRecordSize)});
  }
  return records;
}

void ApplyList(const std::string& listName) {
  const std::vector<DeletionRecord> records = ReadRecords(ReadAll(listName), /*logRefused=*/true);
  std::string kept;
  for (const DeletionRecord& record : records) {
    DeleteFileA(record.name.c_str());
    DeleteFileA(StoredCopyOf(record.name).c_str());
    kept += record.bytes;
  }
  // Appending preserves the records of earlier lists. Nothing is written when every record was
  // refused.
  if (!kept.empty()) std::ofstream(kKeptDeletionRecords, std::ios::binary | std::ios::app) << kept;
}

// Deletes a file that is there; true when it was there and is gone.
bool RemovePresent(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // An absent path or a directory counts as not removed, so the count covers only files that
  // existed.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  return DeleteFileA(path.c_str()) != FALSE;
}

}  // namespace

void ApplyDeletionLists() {
  for (const std::string& name : ListFiles()) {
    ApplyList(name);
    DeleteFileA(name.c_str());
  }
}

int ReapplyKeptDeletions(const std::unordered_set<std::string>& listedKeys) {
  int removed = 0;
  std::unordered_set<std::string> done;
  // Refusals are not logged here. ApplyList appends only records that passed these rules.
  for (const DeletionRecord& record : ReadRecords(ReadAll(kKeptDeletionRecords), /*logRefused=*/false)) {
    if (!done.insert(record.name).second) continue;  // a name several lists removed
    // A name that the newest checksum list carries again, either as given or lower-cased, is left
    // in place.
    if (listedKeys.count(KeyOf(record.name)) || listedKeys.count(KeyOf(AsciiLower(record.name)))) continue;
    // The file and its stored copy count separately, so one name can add two to the result.
    if (RemovePresent(record.name)) ++removed;
    if (RemovePresent(StoredCopyOf(record.name))) ++removed;
  }
  return removed;
}
