#pragma once
#include <string>

namespace tessaria::test {

// A fresh folder under the system temp folder, removed with its content when
// the object goes. With Current::Enter it is also the current folder for its
// lifetime (the previous one is restored afterwards): the engine and the
// script library work on paths relative to the current folder.
class ScratchFolder {
 public:
  enum class Current { Keep, Enter };
  explicit ScratchFolder(Current current = Current::Keep, const std::string& prefix = "tessaria-test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, or <folder>/<relative>.
  std::string Path(const std::string& relative = std::string()) const;

 private:
  std::string previous_;  // empty unless the folder was entered
  std::string path_;
};

// Writes the bytes, making the missing folders of the path first.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

}  // namespace tessaria::test
