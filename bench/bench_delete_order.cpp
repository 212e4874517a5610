// What a deletion costs under Wine in a folder of a real-size game's
// resource files, by the order and the way the files go: each run deletes
// every file of the folder and prints the time per deletion overall, for the
// first 1000 and for the last 1000 (a cost that grows with the folder's size
// shows as first > last).
//
//   bench_delete_order.exe <folder> <way>
//
// Ways: "listing" (in the order the search lists them, after the listing),
// "reverse", "sorted" (by name), "newest" (newest first), "renamed" (the
// folder renamed aside first, then as "listing"), "during" (each file as the
// search finds it, the search still open), "resolved" (as "during", each
// file opened and its final path asked first, as the uninstaller checks it),
// "othercase" (as "listing", the name in upper case: not as the disk spells it).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "handles/win_handles.h"

namespace {

struct Listed {
  std::wstring name;
  FILETIME written;
};

double Seconds() {
  LARGE_INTEGER counter;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool Delete(const std::wstring& path, bool resolveFirst) {
  if (resolveFirst) {
    ScopedHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) return false;
    std::vector<wchar_t> buffer(32768);
    GetFinalPathNameByHandleW(file.get(), buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
  }
  return DeleteFileW(path.c_str()) != 0;
}

// Calls each(found) for every file of the folder while the search is open.
template <typename Each>
void ForEachFile(const std::wstring& folder, Each each) {
  WIN32_FIND_DATAW found;
  FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
  if (!search) return;
  do {
    if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) each(found);
  } while (FindNextFileW(search.get(), &found));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_delete_order <folder> <way>\n");
    return 2;
  }
  std::wstring folder = argv[1];
  const std::wstring way = argv[2];
  std::vector<double> times;  // before each deletion, and the end
  size_t failed = 0;
  if (way == L"during" || way == L"resolved") {
    ForEachFile(folder, [&](const WIN32_FIND_DATAW& found) {
      times.push_back(Seconds());
      if (!Delete(folder + L"\\" + found.cFileName, way == L"resolved")) ++failed;
    });
  } else {
    std::vector<Listed> files;
    ForEachFile(folder, [&](const WIN32_FIND_DATAW& found) {
      files.push_back({found.cFileName, found.ftLastWriteTime});
    });
    if (way == L"reverse") std::reverse(files.begin(), files.end());
    if (way == L"sorted")
      std::sort(files.begin(), files.end(), [](const Listed& a, const Listed& b) { return a.name < b.name; });
    if (way == L"newest") {
      std::sort(files.begin(), files.end(),
                [](const Listed& a, const Listed& b) { return CompareFileTime(&a.written, &b.written) > 0; });
    }
    if (way == L"othercase") {
      for (Listed& file : files) CharUpperBuffW(&file.name[0], static_cast<DWORD>(file.name.size()));
    }
    if (way == L"renamed") {
      const std::wstring aside = folder + L"-aside";
      if (!MoveFileW(folder.c_str(), aside.c_str())) {
        std::fprintf(stderr, "cannot rename the folder aside (error %lu)\n", GetLastError());
        return 1;
      }
      folder = aside;
    }
    for (const Listed& file : files) {
      times.push_back(Seconds());
      if (!Delete(folder + L"\\" + file.name, false)) ++failed;
    }
  }
  times.push_back(Seconds());
  const size_t count = times.size() - 1;
  if (count == 0) {
    std::fprintf(stderr, "no file in the folder\n");
    return 1;
  }
  const size_t part = std::min<size_t>(1000, count);
  const auto msEach = [&](size_t from, size_t to) {
    return (times[to] - times[from]) * 1000.0 / static_cast<double>(to - from);
  };
  std::printf("%-9ls %6zu files: %6.1f s, %.3f ms per deletion (first %zu: %.3f ms, last %zu: %.3f ms), %zu failed\n",
              way.c_str(), count, times[count] - times[0], msEach(0, count), part, msEach(0, part), part,
              msEach(count - part, count), failed);
  return failed == 0 ? 0 : 1;
}
