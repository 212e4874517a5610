#pragma once
// A program a Windows test starts: its standard output (and error) go to
// files, and a program still running when the object goes is terminated and
// waited for.
#include <windows.h>

#include <string>

namespace tessaria::test {

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // commandLine is the whole command line (program path quoted as needed),
  // run in folder. Standard error goes to errorsPath, or with the output when
  // it is empty. The environment is the test's own.
  bool Start(const std::string& commandLine, const std::string& folder, const std::string& outputPath,
             const std::string& errorsPath = std::string());
  // True once the program has ended (waits at most ms).
  bool Wait(DWORD ms);
  void Terminate();
  DWORD ExitCode() const;  // 999 while it runs or when it never started
  DWORD ProcessId() const { return process_ ? GetProcessId(process_) : 0; }
  // The output file, lines ended by LF (a console runtime writes CR LF).
  std::string Output() const;

 private:
  HANDLE process_ = nullptr;
  std::string outputPath_;
};

}  // namespace tessaria::test
