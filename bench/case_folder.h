#pragma once
// The folders of one mutation case: <work>/game, the game folder the engine
// works in (made current while a case runs), and <work>/sentinel beside it,
// holding files a hostile server would aim at. Nothing outside the game
// folder may change: the sentinel's files keep their names and content, and
// no other name appears in <work>.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>

namespace bench {

namespace fs = std::filesystem;

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  if (path.has_parent_path()) fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class CaseFolder {
 public:
  explicit CaseFolder(const fs::path& work) : work_(fs::absolute(work)), game_(work_ / "game") {}

  const fs::path& Game() const { return game_; }

  // An empty game folder, made current, and the sentinel files afresh.
  void Reset() {
    SetCurrentDirectoryW(work_.wstring().c_str());
    std::error_code ec;
    fs::remove_all(work_, ec);
    fs::create_directories(game_);
    for (const char* name : {"outside.txt", "voxapc.exe", "game.dll", "md5filesdata.dat", "maindata\\outside.dat",
                             "update\\outside.zip"}) {
      WriteBytes(work_ / "sentinel" / name, std::string("sentinel ") + name);
    }
    expected_ = Snapshot();
    SetCurrentDirectoryW(game_.wstring().c_str());
  }

  // Leaves the game folder (so that it can be removed) and tells whether
  // anything outside it changed.
  bool ChangedOutside() {
    SetCurrentDirectoryW(work_.wstring().c_str());
    return Snapshot() != expected_;
  }

 private:
  // Every file and folder below <work> but the game folder's content, with
  // the files' bytes.
  std::map<std::wstring, std::string> Snapshot() const {
    std::map<std::wstring, std::string> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(work_, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->path() == game_) {
        it.disable_recursion_pending();
      } else if (it->is_regular_file()) {
        entries[it->path().wstring()] = ReadBytes(it->path());
        continue;
      }
      entries[it->path().wstring()] = "<folder>";
    }
    return entries;
  }

  fs::path work_;
  fs::path game_;
  std::map<std::wstring, std::string> expected_;
};

}  // namespace bench
