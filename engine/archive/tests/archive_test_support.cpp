/*
 * Implements the test helpers with Win32 calls and the standard file system library. FileSize and
 * LastBytes use 64-bit sizes and end-relative offsets, so files past 4 GiB can be checked.
 * ScratchGameFolder switches the current folder in its constructor and switches back in its
 * destructor.
 */
#include "archive/tests/archive_test_support.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "handles/win_handles.h"
#include "tests/support/test_paths.h"

namespace archive_test {

namespace fs = std::filesystem;

uint64_t FileSize(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
  // The two 32-bit halves are joined into one 64-bit size.
  return static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

std::string LastBytes(const char* path, unsigned long count) {
  const ScopedHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  LARGE_INTEGER at;
  // A negative offset counts back from FILE_END. A count larger than the file makes the seek fail,
  // so the result is empty.
  at.QuadPart = -static_cast<LONGLONG>(count);
  std::string bytes(count, '\0');
  DWORD got = 0;
  if (!file || !SetFilePointerEx(file.get(), at, nullptr, FILE_END) ||
      !::ReadFile(file.get(), &bytes[0], count, &got, nullptr)) {
    return std::string();
  }
  // A short read keeps only the bytes that came.
  bytes.resize(got);
  return bytes;
}

std::string Fixture(const std::string& name) {
  return tessaria::test::HostPath(std::string(ARCHIVE_FIXTURE_DIR) + "/" + name);
}

std::string ExpectedContent(const std::string& name, size_t size) {
  std::string pattern(size, '\0');
  // Each byte is (i*7 + name length) mod 251. For "a.txt", byte 0 is 5 and byte 1 is 12.
  for (size_t i = 0; i < size; ++i) pattern[i] = static_cast<char>((i * 7 + name.size()) % 251);
  const std::string head = name + "\n";
  if (size < head.size()) return pattern;
  // The name and a newline come first, cut together with the pattern to exactly `size` bytes.
  return (head + pattern).substr(0, size);
}

// parent_ is declared before path_, so it exists when path_ is built from it.
ScratchGameFolder::ScratchGameFolder() : path_(parent_.Path("game")) {
  fs::create_directories(path_);
  char previous[MAX_PATH];
  // The old current folder is saved for the destructor.
  previous_.assign(previous, GetCurrentDirectoryA(MAX_PATH, previous));
  SetCurrentDirectoryA(path_.c_str());
}

ScratchGameFolder::~ScratchGameFolder() { SetCurrentDirectoryA(previous_.c_str()); }

std::vector<std::string> ScratchGameFolder::FileNames() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  }
  return names;
}

void RecordingSink::OnUnzipProgress(int total, int current, const char* name) {
  std::ostringstream line;
  line << "progress " << total << " " << current << " " << (name ? name : "(null)");
  calls.push_back(line.str());
}

bool RecordingSink::IsUnzipCancelled() {
  calls.push_back("cancelled?");
  // cancelCalls_ counts only when cancelling is enabled. With 2, the first two calls answer false
  // and the third answers true.
  return cancelFromCall_ >= 0 && cancelCalls_++ >= cancelFromCall_;
}

}  // namespace archive_test
