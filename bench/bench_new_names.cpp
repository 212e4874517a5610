// What a new name costs in a folder as the folder grows: creates N new files
// (one byte each) in one folder, named like the resource folder's keys, and
// prints the time of every 5000 with the time per 1000. A resource folder of
// a real-size game holds tens of thousands of files; under Wine every new
// name is looked for case-insensitively in the whole folder first, so a new
// name costs more the fuller the folder is (NTFS keeps a folder's names in a
// B-tree and does not).
//
//   bench_new_names.exe <folder> [files]      (default 50000)
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_new_names <folder> [files]\n");
    return 2;
  }
  const int total = argc > 2 ? std::atoi(argv[2]) : 50000;
  if (!CreateDirectoryA(argv[1], nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  LARGE_INTEGER frequency;
  LARGE_INTEGER before;
  LARGE_INTEGER after;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&before);
  constexpr int kStep = 5000;
  for (int i = 1; i <= total; ++i) {
    char name[MAX_PATH];
    // 32 hexadecimal digits, spread like MD5 keys.
    std::snprintf(name, sizeof name, "%s\\%08x%08x%016x", argv[1], static_cast<unsigned>(i) * 2654435761u,
                  static_cast<unsigned>(i) * 40503u, static_cast<unsigned>(i));
    HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "cannot create file %d (error %lu)\n", i, GetLastError());
      return 1;
    }
    DWORD written = 0;
    WriteFile(file, "x", 1, &written, nullptr);
    CloseHandle(file);
    if (i % kStep == 0 || i == total) {
      QueryPerformanceCounter(&after);
      const double ms =
          static_cast<double>(after.QuadPart - before.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
      const int made = i % kStep == 0 ? kStep : i % kStep;
      std::printf("files %6d-%6d: %8.0f ms, %7.1f ms per 1000 new names\n", i - made + 1, i, ms, ms * 1000.0 / made);
      std::fflush(stdout);
      before = after;
    }
  }
  return 0;
}
