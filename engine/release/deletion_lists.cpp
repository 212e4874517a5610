#include "release/deletion_lists.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "digest/file_digest.h"
#include "game/game_path.h"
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
  std::sort(names.begin(), names.end(), std::greater<std::string>());  // byte order, descending
  return names;
}

void ApplyList(const std::string& listName) {
  std::ifstream in(listName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  for (size_t offset = 0; offset + kRecordSize <= bytes.size(); offset += kRecordSize) {
    const char* record = bytes.data() + offset;
    const void* end = std::memchr(record, '\0', kRecordSize);
    const std::string name(record, end ? static_cast<const char*>(end) - record : kRecordSize);
    if (!IsInsideGameFolder(name)) continue;  // never delete outside the game folder
    if (!IsReleaseWritable(name)) {
      WriteLaunchLog(("skipped deletion of " + name + ": the engine's own file is never deleted by a release").c_str());
      continue;
    }
    DeleteFileA(name.c_str());
    DeleteFileA(("maindata/" + Md5HexOfBytes(name.data(), name.size())).c_str());
  }
}

}  // namespace

void ApplyDeletionLists() {
  for (const std::string& name : ListFiles()) {
    ApplyList(name);
    DeleteFileA(name.c_str());
  }
}
