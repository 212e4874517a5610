/*
 * Maps gameEnv to one of three report URLs: 0 domestic, 10 and above overseas, everything else,
 * negatives included, internal.
 */
#include "stats/stat_endpoint.h"

StatEndpoints DefaultStatEndpoints() {
  return StatEndpoints{TESSARIA_STATS_DOMESTIC_URL, TESSARIA_STATS_INTERNAL_URL, TESSARIA_STATS_OVERSEAS_URL};
}

const std::string& SelectStatEndpoint(int gameEnv, const StatEndpoints& endpoints) {
  if (gameEnv == 0) return endpoints.domestic;
  if (gameEnv >= 10) return endpoints.overseas;
  return endpoints.internal;
}
