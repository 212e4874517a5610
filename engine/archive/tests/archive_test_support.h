#pragma once
// Helpers of the archive reader tests: fixture archives, a scratch game
// folder made current for one test, and a sink that records its calls.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"
#include "archive/unzip_sink.h"

namespace archive_test {

// An archive made at build time by make_archive_fixtures.py.
std::string Fixture(const std::string& name);

// The bytes make_archive_fixtures.py writes for an entry of that name and size.
std::string ExpectedContent(const std::string& name, size_t size);

// The size of a file of any size (0 when it cannot be found), and its last
// `count` bytes (empty when it cannot be read): checks of files past 4 GiB.
uint64_t FileSize(const char* path);
std::string LastBytes(const char* path, unsigned long count);

using tessaria::test::FileExists;
using tessaria::test::ReadFile;
using tessaria::test::WriteFile;

// A fresh, empty game folder made the current folder for the lifetime of the
// object (the previous current folder comes back afterwards), removed with
// everything in it. It lies in a scratch folder of its own, so that a test
// can check that nothing escaped into its parent.
class ScratchGameFolder {
 public:
  ScratchGameFolder();
  ~ScratchGameFolder();
  ScratchGameFolder(const ScratchGameFolder&) = delete;
  ScratchGameFolder& operator=(const ScratchGameFolder&) = delete;
  const std::string& Path() const { return path_; }
  // Names of the files directly in the folder.
  std::vector<std::string> FileNames() const;

 private:
  tessaria::test::ScratchFolder parent_{tessaria::test::ScratchFolder::Current::Keep, "archive-test"};
  std::string path_;
  std::string previous_;
};

// Records "progress <total> <current> <name>" and "cancelled?" lines;
// answers cancelled from the given number of IsUnzipCancelled calls on.
class RecordingSink : public IUnZipSink {
 public:
  explicit RecordingSink(int cancelFromCall = -1) : cancelFromCall_(cancelFromCall) {}
  void OnUnzipProgress(int total, int current, const char* name) override;
  bool IsUnzipCancelled() override;
  std::vector<std::string> calls;

 private:
  int cancelFromCall_;
  int cancelCalls_ = 0;
};

}  // namespace archive_test
