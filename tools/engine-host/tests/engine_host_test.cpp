// The real engine-host.exe with the real start.tsa on a game folder whose
// update server is not reachable.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

struct HostRun {
  DWORD exitCode = 999;
  std::string output;
};

// Runs the host in folder with arguments; its output goes to a file there,
// its standard error (libcurl's transfer log) into the same file or, with
// errorsApart, into a file of its own.
HostRun RunHost(const fs::path& folder, const std::string& arguments, bool errorsApart = false) {
  HostRun run;
  tessaria::test::ChildProcess host;
  const std::string command = "\"" + tessaria::test::HostPath(ENGINE_HOST_PATH) + "\" " + arguments;
  if (!host.Start(command, folder.string(), (folder / "host-output.txt").string(),
                  errorsApart ? (folder / "host-errors.txt").string() : std::string())) {
    return run;
  }
  if (!host.Wait(60000)) host.Terminate();
  run.exitCode = host.ExitCode();
  run.output = host.Output();
  return run;
}

class EngineHost : public ::testing::Test {
 protected:
  void SetUp() override {
    // No server answers on port 1 of the local host; the statistics the
    // failed attempts produce go there too, never to the built-in hosts.
    std::ofstream(folder_ / "configload.ini") << "[OPTION]\r\nSERVERVER_FILENAME_URL=http://127.0.0.1:1/\r\n"
                                                 "SERVERVER_FILENAME_URL2=http://127.0.0.1:1/\r\n"
                                                 "STATS_URL_DOMESTIC=http://127.0.0.1:1/tessaria\r\n"
                                                 "STATS_URL_INTERNAL=http://127.0.0.1:1/tessaria\r\n"
                                                 "STATS_URL_OVERSEAS=http://127.0.0.1:1/tessaria\r\n";
    std::ofstream(folder_ / "configbase.ini") << "[OPTION]\r\nCurVer=1.0.0.1\r\n";
  }
  tessaria::test::ScratchFolder scratch_{tessaria::test::ScratchFolder::Current::Keep, "tessaria-host"};
  const fs::path folder_{scratch_.Path()};
};

TEST_F(EngineHost, IdlesInTheServerCheckUntilItsTimeLimitThenStopsTheEngine) {
  // Its standard error (libcurl's log of the failed attempts) is kept apart:
  // it may come before the first progress line.
  const HostRun run = RunHost(folder_, "--data \"\" --regamestart \"k=v\" --time-limit 1500", /*errorsApart=*/true);
  EXPECT_EQ(run.exitCode, 2u) << run.output;
  // The engine ran (it created the game's configuration) and showed no progress:
  // with no reachable server it stays in its server check.
  EXPECT_TRUE(fs::exists(folder_ / "gameconfig.ini"));
  EXPECT_EQ(run.output.rfind("text: \nstep: 0.0000\n", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("time limit of 1500 ms reached\nengine stopped\n"), std::string::npos) << run.output;
  // Launch.log names only the failed attempts of the server check.
  std::istringstream log(ReadAll(folder_ / "Launch.log"));
  for (std::string line; std::getline(log, line);) EXPECT_EQ(line.rfind("download failed: ", 0), 0u) << line;
}

TEST_F(EngineHost, TimestampsCountTheMillisecondsSinceGameStart) {
  const HostRun run = RunHost(folder_, "--timestamps --time-limit 500", /*errorsApart=*/true);
  EXPECT_EQ(run.exitCode, 2u) << run.output;
  // Every line is "<ms> <line>"; the times never go back, and the time-limit
  // line comes no earlier than the limit.
  std::istringstream lines(run.output);
  std::string line;
  std::vector<std::string> texts;
  unsigned long previous = 0, limitLineMs = 0;
  while (std::getline(lines, line)) {
    const size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    ASSERT_GT(space, 0u) << line;
    ASSERT_EQ(line.find_first_not_of("0123456789"), space) << line;
    const unsigned long ms = std::stoul(line.substr(0, space));
    EXPECT_GE(ms, previous) << run.output;
    previous = ms;
    texts.push_back(line.substr(space + 1));
    if (texts.back() == "time limit of 500 ms reached") limitLineMs = ms;
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{"text: ", "step: 0.0000", "time limit of 500 ms reached", "engine stopped"}));
  EXPECT_GE(limitLineMs, 500u);
}

TEST_F(EngineHost, BadArgumentsShowTheUsage) {
  const HostRun run = RunHost(folder_, "--time-limit soon");
  EXPECT_EQ(run.exitCode, 1u);
  EXPECT_NE(run.output.find("usage: engine-host"), std::string::npos) << run.output;
}

}  // namespace
