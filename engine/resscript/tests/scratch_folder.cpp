/*
 * Makes a uniquely named folder under the system temp folder current for the object's lifetime,
 * with binary helpers that read and write whole files.
 */
#include "scratch_folder.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace restest {

ScratchFolder::ScratchFolder() {
  static std::atomic<int> counter{0};
  previous_ = fs::current_path().string();
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  fs::path path = fs::temp_directory_path() /
                  ("tessaria-res-" + std::to_string(stamp) + "-" + std::to_string(counter++));
  fs::create_directories(path);
  path_ = path.string();
  fs::current_path(path);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The old folder is made current again before removal, and the error_code forms keep the
  // destructor from throwing.
  fs::current_path(previous_, ignored);
  fs::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  // A file that cannot be opened reads as an empty string.
  content << in.rdbuf();
  return content.str();
}

}  // namespace restest
