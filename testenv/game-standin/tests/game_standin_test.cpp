// The game client stand-in: records its arguments, shows the game's window
// class, and closes on its signal file or after its lifetime.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testenv/game-standin/standin_options.h"
#include "tests/support/scratch_folder.h"

namespace {

// Covers a quoted path containing a space, several blanks before the arguments, a bare program
// name, and an unclosed quote that swallows the whole line.
TEST(GameStandinOptions, ArgumentsFollowTheProgramName) {
  const struct {
    const char* commandLine;
    const char* arguments;
  } cases[] = {
      {"\"C:\\game dir\\voxapc.exe\" parenthwnd=12&baseinfo=QQ**", "parenthwnd=12&baseinfo=QQ**"},
      {"voxapc.exe   a b", "a b"},
      {"voxapc.exe", ""},
      {"\"unterminated", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(standin::ArgumentsOf(c.commandLine), c.arguments) << c.commandLine;
}

// "12x" fails on its trailing character and "0" because it is zero; only a plain positive number
// within the limit is used.
TEST(GameStandinOptions, LifetimeFallsBackToTheDefault) {
  EXPECT_EQ(standin::LifetimeFrom(nullptr), standin::kDefaultLifetimeMs);
  EXPECT_EQ(standin::LifetimeFrom(""), standin::kDefaultLifetimeMs);
  EXPECT_EQ(standin::LifetimeFrom("12x"), standin::kDefaultLifetimeMs);
  EXPECT_EQ(standin::LifetimeFrom("0"), standin::kDefaultLifetimeMs);
  EXPECT_EQ(standin::LifetimeFrom("250"), 250u);
}

// A private copy of the stand-in in its own folder, so cases cannot see each
// other's files or windows.
class StandinProcess {
 public:
  explicit StandinProcess(const std::string& caseName)
      : scratch_(tessaria::test::ScratchFolder::Current::Keep, "tessaria-standin-" + caseName),
        folder_(scratch_.Path() + "\\") {
    exe_ = folder_ + VOXAPC_EXE_NAME;
    CopyFileA(VOXAPC_EXE_NAME, exe_.c_str(), FALSE);
  }
  ~StandinProcess() {
    if (process_.hProcess) {
      if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
  }  // the folder goes once the ended process has let go of its program

  bool Start(const std::string& arguments, const char* lifetimeMs) {
    // The child inherits this process's environment because CreateProcessA gets a null block. The
    // variables are cleared right afterwards so they do not reach later cases. "shown" is neither
    // "none" nor "unwatched", so the window gets the class that WaitForWindow looks for.
    SetEnvironmentVariableA(standin::kLifetimeVariable, lifetimeMs);
    SetEnvironmentVariableA(standin::kWindowVariable, "shown");
    // CreateProcessA may write into its command-line buffer, so it gets the string's own
    // characters instead of a literal.
    std::string commandLine = "\"" + exe_ + "\" " + arguments;
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    const BOOL started = CreateProcessA(exe_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                                        folder_.c_str(), &startup, &process_);
    SetEnvironmentVariableA(standin::kLifetimeVariable, nullptr);
    SetEnvironmentVariableA(standin::kWindowVariable, nullptr);
    return started != FALSE;
  }

  // The stand-in's window, waited for at most 15 s.
  HWND WaitForWindow() const {
    // 150 polls of 100 ms make the 15 s limit. A window of this class that belongs to another
    // process does not count, and polling goes on.
    for (int i = 0; i < 150; ++i) {
      HWND window = FindWindowW(standin::kWindowClass, nullptr);
      DWORD owner = 0;
      if (window) GetWindowThreadProcessId(window, &owner);
      if (window && owner == process_.dwProcessId) return window;
      Sleep(100);
    }
    return nullptr;
  }

  bool WaitForExit(DWORD ms) const { return WaitForSingleObject(process_.hProcess, ms) == WAIT_OBJECT_0; }

  void SignalQuit() const { std::ofstream((folder_ + standin::kQuitSignalFile).c_str()) << "quit"; }

  std::string RecordedArguments() const {
    // The file is read in binary so its bytes compare exactly with the arguments that were passed.
    std::ifstream in((folder_ + standin::kCommandLineFile).c_str(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  tessaria::test::ScratchFolder scratch_;
  std::string folder_;
  std::string exe_;
  PROCESS_INFORMATION process_ = {};
};

TEST(GameStandin, RecordsItsArgumentsAndClosesOnTheSignalFile) {
  StandinProcess standin("signal");
  const std::string arguments = "parenthwnd=65552&baseinfo=YWNjb3VudD0mb3BlbnN0cmluZz0mYXBpaWQ9MQ**";
  // A 60 s lifetime means an exit within the 15 s wait below can only come from the signal file.
  ASSERT_TRUE(standin.Start(arguments, "60000"));
  HWND window = standin.WaitForWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));

  standin.SignalQuit();
  ASSERT_TRUE(standin.WaitForExit(15000));
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(standin.RecordedArguments(), arguments);
}

TEST(GameStandin, ClosesAfterItsLifetime) {
  StandinProcess standin("lifetime");
  ASSERT_TRUE(standin.Start("x=1", "300"));
  ASSERT_NE(standin.WaitForWindow(), nullptr);
  EXPECT_TRUE(standin.WaitForExit(15000));
}

}  // namespace
