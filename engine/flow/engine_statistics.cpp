#include "flow/engine_statistics.h"

#include <string>

#include "config/engine_config.h"
#include "flow/engine_context.h"
#include "stats/transfer_record.h"

namespace {

// The report endpoints are settings: a test or staging environment points
// them at its own collector. Each key is taken from "./configload.ini" (the
// environment's server settings), else from "./gameconfig.ini" (made from the
// release's "./configbase.ini"), else the endpoint of the build.
std::string Endpoint(const char* key, const std::string& built) {
  const std::string fromGame = engine_config::ReadText(engine_config::kGameConfig, key, built.c_str(), 260);
  return engine_config::ReadText(engine_config::kConfigLoad, key, fromGame.c_str(), 260);
}

StatEndpoints ConfiguredEndpoints() {
  const StatEndpoints built = DefaultStatEndpoints();
  StatEndpoints endpoints;
  endpoints.domestic = Endpoint("STATS_URL_DOMESTIC", built.domestic);
  endpoints.internal = Endpoint("STATS_URL_INTERNAL", built.internal);
  endpoints.overseas = Endpoint("STATS_URL_OVERSEAS", built.overseas);
  return endpoints;
}

}  // namespace

void InstallStatistics(EngineContext* context) {
  EngineStatsSources sources;
  sources.gameEnv = [context] { return context->gameEnv; };
  sources.domain = [context] { return context->statDomain.load(); };
  // The endpoint is read from the configuration when a batch is posted, not
  // at start-up: "./gameconfig.ini" is only made after the statistics are
  // installed, and configuration is never cached.
  auto postToQueue = PostThroughQueue(&context->statisticsQueue);
  sources.post = [context, postToQueue](const std::string&, const std::string& body) {
    postToQueue(SelectStatEndpoint(context->gameEnv, ConfiguredEndpoints()), body);
  };
  context->statistics.reset(new EngineTransferStatistics(context->startTime, std::move(sources)));
  InstallEngineTransferStatistics(context->statistics.get());
}

void UninstallStatistics(EngineContext* context) {
  if (!context->statistics) return;
  InstallEngineTransferStatistics(nullptr);
  // Records still waiting are posted rather than dropped: the host may stop
  // the engine right after the game starts, before any timed flush.
  context->statistics->FlushStatRecords(/*timed=*/false, /*forced=*/true);
  context->statistics.reset();
}

void FlushStatistics(EngineContext* context) {
  if (context->statistics) context->statistics->FlushStatRecords(/*timed=*/true, /*forced=*/false);
}

void UpdateStatisticsDomain(EngineContext* context) {
  const auto apiid = context->parameters.find("apiid");
  context->statDomain = apiid == context->parameters.end() ? 0 : DomainFromApiId(apiid->second);
}
