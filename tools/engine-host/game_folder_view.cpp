/*
 * Looks at the game folder for the host's progress lines. It finds a patch download under update\,
 * adds up the sizes of the files the checksum list names in list order, and sums sizes and write
 * times as a sign of writing. Every path is relative, so the current folder must be the game
 * folder.
 */
#include "tools/engine-host/game_folder_view.h"

#include <windows.h>

#include <cstdio>
#include <unordered_map>

#include "codecs/ascii_case.h"
#include "codecs/md5.h"
#include "handles/file_handles.h"
#include "handles/win_handles.h"
#include "release/release_records.h"

namespace {

constexpr char kChecksumList[] = "md5filesdata.dat";
// The list is read in blocks of this many whole records.
constexpr size_t kRecordsPerRead = 1024;

// The size of a file as it stands, also while another process writes it
// (a directory entry's size can lag behind an open file's on NTFS).
bool CurrentSize(const std::string& path, uint64_t* size) {
  // Asks only for attributes and shares everything, so the open succeeds while the engine writes
  // or deletes the file.
  ScopedHandle file(CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                                nullptr));
  LARGE_INTEGER value;
  if (!file || !GetFileSizeEx(file.get(), &value)) return false;
  *size = static_cast<uint64_t>(value.QuadPart);
  return true;
}

uint64_t SizeOf(const WIN32_FIND_DATAA& found) {
  // High and low halves joined: high 1, low 0 gives 4294967296.
  return (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

// The files directly in the game folder by the key the list names them with
// (the MD5 of the lower-cased name), with their sizes.
std::unordered_map<std::string, uint64_t> TopFolderFiles() {
  std::unordered_map<std::string, uint64_t> files;
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA("*", &found));
  if (!search) return files;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    // Names that differ only in ASCII case get the same key, and the one found last keeps its
    // size.
    files[Md5Hex(AsciiLower(found.cFileName))] = SizeOf(found);
  } while (FindNextFileA(search.get(), &found));
  return files;
}

}  // namespace

bool WinGameFolderView::PatchInFlight(std::string* path, uint64_t* size) {
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA("update\\*.tmp", &found));
  if (!search) return false;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string candidate = std::string("update\\") + found.cFileName;
    // The first .tmp whose size can be read is taken; one that vanished after the listing is
    // skipped.
    if (CurrentSize(candidate, size)) {
      *path = candidate;
      return true;
    }
  } while (FindNextFileA(search.get(), &found));
  return false;
}

std::vector<uint64_t> WinGameFolderView::ListedBytesSoFar() {
  std::vector<uint64_t> sofar;
  StdioFile list(std::fopen(kChecksumList, "rb"));
  if (!list) return sofar;
  const std::unordered_map<std::string, uint64_t> top = TopFolderFiles();
  std::vector<char> block(kRecordsPerRead * kChecksumRecordSize);
  uint64_t bytes = 0;
  size_t got;
  // fread counts whole records only, so a partial record at the end of the list is never parsed.
  while ((got = std::fread(block.data(), kChecksumRecordSize, kRecordsPerRead, list.get())) > 0) {
    for (size_t i = 0; i < got; ++i) {
      const ChecksumRecord record = ParseChecksumRecord(block.data() + i * kChecksumRecordSize);
      // Records that do not take part add no entry.
      if (!record.takesPart) continue;
      const auto at = top.find(record.key);
      uint64_t size = 0;
      // A file directly in the game folder is looked up first, then maindata/<key>. A file found
      // in neither counts as 0 but still adds an entry, so sizes 10, 0, 5 give 10, 10, 15.
      if (at != top.end()) {
        size = at->second;
      } else {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExA(("maindata/" + record.key).c_str(), GetFileExInfoStandard, &data)) {
          size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        }
      }
      bytes += size;
      sofar.push_back(bytes);
    }
  }
  return sofar;
}

namespace {

// Sizes and write times of the files matched by the pattern; folders are
// looked into `depth` levels down.
uint64_t ActivityOf(const std::string& folder, const std::string& pattern, int depth) {
  uint64_t sum = 0;
  WIN32_FIND_DATAA found;
  FindHandle search(FindFirstFileA((folder + pattern).c_str(), &found));
  if (!search) return sum;
  do {
    const std::string name = found.cFileName;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (depth > 0 && name != "." && name != "..") sum += ActivityOf(folder + name + "\\", "*", depth - 1);
      continue;
    }
    // Only the low half of the write time is used; the +1 per file makes a new empty file change
    // the sum.
    sum += SizeOf(found) + found.ftLastWriteTime.dwLowDateTime + 1;
  } while (FindNextFileA(search.get(), &found));
  return sum;
}

}  // namespace

// The sum only needs to differ when something is written, so sizes and times from both places are
// simply added.
uint64_t WinGameFolderView::WriteActivity() { return ActivityOf("update\\", "*", 1) + ActivityOf("", "Launch.log", 0); }
