#pragma once
// The report endpoint of the engine's statistics, chosen by gameEnv.
// Portable.
#include <string>

struct StatEndpoints {
  std::string domestic;  // gameEnv 0
  std::string internal;  // gameEnv 1 to 9 and negative: a host by IP address, port 8080
  std::string overseas;  // gameEnv 10 and above
};

// The endpoints this build was configured with (TESSARIA_STATS_*_URL).
StatEndpoints DefaultStatEndpoints();

const std::string& SelectStatEndpoint(int gameEnv, const StatEndpoints& endpoints);
