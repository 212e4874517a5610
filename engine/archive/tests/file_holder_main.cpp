// Helper process of the archive tests: holds a file the way other programs
// hold files of the game folder, until told to let go.
//
//   archive_file_holder <run|open|share> <file> <ready-flag> <release-flag>
//
// "run": the file is this program itself, started from the game folder (a
// running program's image can be renamed but not deleted). "open": keeps a
// handle on <file> without delete sharing (it can be neither renamed nor
// deleted). "share": keeps a handle with every sharing, as virus scanners and
// indexers do (a delete only marks the file; it keeps its name until the
// handle is closed). Writes the ready flag file once holding and exits when the
// release flag file appears (at most after 180 s).
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  HANDLE file = nullptr;
  if (std::strcmp(argv[1], "open") == 0) {
    file = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
  } else if (std::strcmp(argv[1], "share") == 0) {
    file = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 3;
  }
  HANDLE ready = CreateFileA(argv[3], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (ready != INVALID_HANDLE_VALUE) CloseHandle(ready);
  for (int i = 0; i < 1800 && GetFileAttributesA(argv[4]) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(100);
  if (file) CloseHandle(file);
  return 0;
}
