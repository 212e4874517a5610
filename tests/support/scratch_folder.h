#pragma once
#include <string>

namespace tessaria::test {

// A fresh folder under the system temp folder, removed with its content when
// the object goes (RemoveTree; a folder that cannot be removed fails the
// current test). Every test that needs a folder of its own takes one of
// these. With Current::Enter it is also the current folder for its lifetime
// (the previous one is restored afterwards): the engine and the script
// library work on paths relative to the current folder.
class ScratchFolder {
 public:
  enum class Current { Keep, Enter };
  explicit ScratchFolder(Current current = Current::Keep, const std::string& prefix = "tessaria-test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder, or <folder>/<relative>.
  std::string Path(const std::string& relative = std::string()) const;
  // The same as a wide path, for the wide file functions of Windows.
  std::wstring WidePath(const std::wstring& relative = std::wstring()) const;

 private:
  std::string previous_;  // empty unless the folder was entered
  std::string path_;
};

// One scratch folder for the whole test program, made at the first call and
// removed when the program ends: for files that several tests share (images
// a cache keeps by name).
const ScratchFolder& ProgramScratchFolder();

// Removes the folder and everything in it, read-only files included; a file
// still held is tried again for up to two seconds. False when something is
// left.
bool RemoveTree(const std::string& path);

// Writes the bytes, making the missing folders of the path first.
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

}  // namespace tessaria::test
