#include "tests/support/scratch_folder.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace tessaria::test {

namespace {

unsigned long ProcessId() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

// Lets an entry be deleted: Windows refuses to delete a read-only file (an
// extracted archive may hold some) or folder, POSIX to delete from a folder
// without write permission.
void MakeDeletable(const fs::path& path) {
  std::error_code ignored;
#ifdef _WIN32
  SetFileAttributesW(path.wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
#else
  if (fs::is_directory(path, ignored)) fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
#endif
}

void MakeTreeDeletable(const fs::path& root) {
  MakeDeletable(root);
  try {
    // Each folder is made deletable (and readable) before it is entered.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) MakeDeletable(entry.path());
  } catch (const fs::filesystem_error&) {
    // What could not be listed fails the removal below, which says so.
  }
}

// A file that a program of the test still holds while it ends goes a moment
// later: the removal is tried for up to two seconds.
constexpr int kRemoveAttempts = 40;
constexpr auto kRemovePause = std::chrono::milliseconds(50);

// What is left in a folder that could not be removed, for the message that
// names it: " (left: a, b\\c)", the first few entries.
std::string LeftEntries(const std::string& path) {
  constexpr int kShown = 8;
  std::string left;
  int count = 0;
  std::error_code error;
  for (fs::recursive_directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error)) continue;
    if (count++ < kShown) left += (left.empty() ? "" : ", ") + fs::relative(it->path(), path, error).string();
  }
  if (count > kShown) left += ", ...";
  return left.empty() ? std::string() : " (left: " + left + ")";
}

}  // namespace

bool RemoveTree(const std::string& path) {
  std::error_code error;
  for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(kRemovePause);
    if (!fs::exists(path, error) && !error) return true;
    MakeTreeDeletable(path);
    fs::remove_all(path, error);
  }
  return !fs::exists(path, error) && !error;
}

ScratchFolder::ScratchFolder(Current current, const std::string& prefix) {
  static std::atomic<int> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path path = fs::temp_directory_path() / (prefix + "-" + std::to_string(ProcessId()) + "-" +
                                                     std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(path);
  path_ = path.string();
  if (current == Current::Enter) {
    previous_ = fs::current_path().string();
    fs::current_path(path);
  }
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  if (!previous_.empty()) fs::current_path(previous_, ignored);
  if (RemoveTree(path_)) return;
  // Inside a test a folder left behind fails it (something the test started
  // or loaded still holds a file: a process-wide cache of the launcher lets
  // go of its files through its release function, which the test's fixture
  // calls); the program's own folder goes after the last test, where only a
  // line is left to say so.
  const std::string message = "scratch folder left behind (still in use): " + path_ + LeftEntries(path_);
  if (::testing::UnitTest::GetInstance()->current_test_info() != nullptr) {
    ADD_FAILURE() << message;
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

const ScratchFolder& ProgramScratchFolder() {
  static const ScratchFolder folder(ScratchFolder::Current::Keep, "tessaria-program");
  return folder;
}

std::string ScratchFolder::Path(const std::string& relative) const {
  return relative.empty() ? path_ : (fs::path(path_) / relative).string();
}

std::wstring ScratchFolder::WidePath(const std::wstring& relative) const {
  const fs::path folder(path_);
  return relative.empty() ? folder.wstring() : (folder / relative).wstring();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  const fs::path parent = fs::path(path).parent_path();
  std::error_code ignored;
  if (!parent.empty()) fs::create_directories(parent, ignored);
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

}  // namespace tessaria::test
