/*
 * Starts a Windows program with its standard output and error sent to files, holds the process
 * handle until the object goes, and reads the output file back without CRs. Wait, Terminate and
 * ExitCode act only after a Start that succeeded; otherwise they report false, do nothing, or give
 * 999.
 */
#include "tests/support/child_process.h"

#include <algorithm>

#include "tests/support/scratch_folder.h"

namespace tessaria::test {

namespace {

HANDLE CreateInheritableFile(const std::string& path) {
  // The handle must be inheritable, because CreateProcessA below passes TRUE for inheritance,
  // which gives the child its own copy.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

}  // namespace

ChildProcess::~ChildProcess() {
  if (!process_) return;
  Terminate();
  CloseHandle(process_);
}

bool ChildProcess::Start(const std::string& commandLine, const std::string& folder, const std::string& outputPath,
                         const std::string& errorsPath) {
  if (process_) return false;
  outputPath_ = outputPath;
  HANDLE output = CreateInheritableFile(outputPath);
  if (output == INVALID_HANDLE_VALUE) return false;
  // With no errorsPath both streams share one handle, so it is closed only once below.
  HANDLE errors = errorsPath.empty() ? output : CreateInheritableFile(errorsPath);
  if (errors == INVALID_HANDLE_VALUE) {
    CloseHandle(output);
    return false;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  PROCESS_INFORMATION process = {};
  // CreateProcessA may write into the command line buffer, so it gets a writable copy.
  std::string command = commandLine;
  const bool started =
      CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &startup, &process) != 0;
  // The child holds its own inherited copies, so the parent's handles are closed whether or not
  // the start succeeded.
  if (errors != output) CloseHandle(errors);
  CloseHandle(output);
  if (!started) return false;
  CloseHandle(process.hThread);
  process_ = process.hProcess;
  return true;
}

bool ChildProcess::Wait(DWORD ms) { return process_ && WaitForSingleObject(process_, ms) == WAIT_OBJECT_0; }

void ChildProcess::Terminate() {
  if (!process_ || Wait(0)) return;
  // 998 becomes the exit code that ExitCode then reports, unlike its 999 for no process.
  TerminateProcess(process_, 998);
  WaitForSingleObject(process_, 10000);
}

DWORD ChildProcess::ExitCode() const {
  // Stays 999 when no process was started.
  DWORD code = 999;
  if (process_) GetExitCodeProcess(process_, &code);
  return code;
}

std::string ChildProcess::Output() const {
  std::string output = ReadFile(outputPath_);
  output.erase(std::remove(output.begin(), output.end(), '\r'), output.end());
  return output;
}

}  // namespace tessaria::test
