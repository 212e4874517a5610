#pragma once
// Holds a game library the way the system's loader does while a program runs
// it: the loader opens the file with read and delete sharing (others may read
// and rename it, nobody may write it), maps it as an image section and closes
// the file. The image section is what keeps a loaded library from being
// deleted or overwritten while it can still be renamed; a plain open file or
// a data mapping would not behave like that.
#include <windows.h>

#include <filesystem>

class HeldLibrary {
 public:
  explicit HeldLibrary(const std::filesystem::path& path) {
    HANDLE file = CreateFileA(path.string().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    section_ = CreateFileMappingA(file, nullptr, PAGE_READONLY | SEC_IMAGE, 0, 0, nullptr);
    CloseHandle(file);
    if (section_) view_ = MapViewOfFile(section_, FILE_MAP_READ, 0, 0, 0);
  }
  ~HeldLibrary() { Release(); }
  HeldLibrary(const HeldLibrary&) = delete;
  HeldLibrary& operator=(const HeldLibrary&) = delete;

  bool Held() const { return view_ != nullptr; }
  void Release() {
    if (view_) UnmapViewOfFile(view_);
    if (section_) CloseHandle(section_);
    view_ = nullptr;
    section_ = nullptr;
  }

 private:
  HANDLE section_ = nullptr;
  void* view_ = nullptr;
};
