#pragma once
// Command line of the headless engine host.
#include <string>
#include <vector>

struct HostOptions {
  std::string data;                      // GameStart's data text ("" by default)
  std::vector<std::string> reGameStart;  // ReGameStart texts, sent in order after GameStart
  unsigned timeLimitMs = 600000;         // the host gives up after this long
  bool timestamps = false;               // prefix each output line with the ms since GameStart
  std::string stopWhenExists;            // GameStop as soon as this path exists (empty: never)
  bool repair = false;                   // ask the engine to check every game file (CHECK_GAME_FILES)
  unsigned stallLimitMs = 0;             // end when the engine stalls this long (0: never)
  bool valid = true;
  std::string error;
};

HostOptions ParseHostOptions(const std::vector<std::string>& args);

extern const char kHostUsage[];
