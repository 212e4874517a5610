#pragma once
#include <string>

namespace enginetest {

// A fresh game folder under the system temp folder, made current while the
// test runs (the engine uses paths relative to it), its update server a
// local port where nothing answers; removed afterwards.
class GameFolder {
 public:
  GameFolder();
  ~GameFolder();
  GameFolder(const GameFolder&) = delete;
  GameFolder& operator=(const GameFolder&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string previous_;
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

}  // namespace enginetest
