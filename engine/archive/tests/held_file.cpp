/*
 * Starts the holder process on a file and waits until the holder writes its ready flag. Release
 * then writes the release flag and waits for the holder to end.
 */
#include "archive/tests/held_file.h"

#include <windows.h>

#include "tests/support/test_paths.h"
#include "tests/support/scratch_folder.h"

namespace archive_test {

using tessaria::test::FileExists;
using tessaria::test::WriteFile;

const char kHeldFileContent[] = "the running program's copy";

HeldFile::HeldFile(const std::string& mode, const std::string& file, const std::string& readyFlag,
                   const std::string& releaseFlag)
    : readyFlag_(readyFlag), releaseFlag_(releaseFlag) {
  std::string program = tessaria::test::HostPath(ARCHIVE_FILE_HOLDER);
  if (mode == "run") {
    // In "run" mode the holder is copied to the target and started from there, so its running
    // image is that file.
    if (!CopyFileA(program.c_str(), file.c_str(), FALSE)) return;
    program = file;
  } else {
    WriteFile(file, kHeldFileContent);
  }
  std::string command = "\"" + program + "\" " + mode + " " + file + " " + readyFlag + " " + releaseFlag;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    return;
  }
  CloseHandle(process.hThread);
  process_.reset(process.hProcess);
  // Waits at most 500 × 20 ms = 10 s. Holding reports whether the flag appeared.
  for (int i = 0; i < 500 && !FileExists(readyFlag_); ++i) Sleep(20);
}

HeldFile::~HeldFile() { Release(); }

bool HeldFile::Holding() const { return process_ && FileExists(readyFlag_); }

void HeldFile::Release() {
  if (!process_) return;
  WriteFile(releaseFlag_, "");
  // Waits at most 30 s, then drops the handle either way.
  WaitForSingleObject(process_.get(), 30000);
  process_.reset();
}

}  // namespace archive_test
