#include "game_folder.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace enginetest {

GameFolder::GameFolder() {
  static std::atomic<int> counter{0};
  previous_ = fs::current_path().string();
  fs::path path = fs::temp_directory_path() /
                  ("tessaria-game-" + std::to_string(GetCurrentProcessId()) + "-" +
                   std::to_string(GetTickCount()) + "-" + std::to_string(counter++));
  fs::create_directories(path);
  path_ = path.string();
  fs::current_path(path);
  // The engine checks its server at every start and reports its transfers:
  // point both at a port of the local host where nothing answers (a test
  // that needs a server writes its own). No fallback, so a failure never
  // rewrites the primary URL.
  WriteFile("configload.ini",
            "[OPTION]\r\nSERVERVER_FILENAME_URL=http://127.0.0.1:1/\r\nSERVERVER_FILENAME_URL2=\r\n"
            "STATS_URL_DOMESTIC=http://127.0.0.1:1/tessaria\r\nSTATS_URL_INTERNAL=http://127.0.0.1:1/tessaria\r\n"
            "STATS_URL_OVERSEAS=http://127.0.0.1:1/tessaria\r\n");
}

GameFolder::~GameFolder() {
  std::error_code ignored;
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
  content << in.rdbuf();
  return content.str();
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace enginetest
