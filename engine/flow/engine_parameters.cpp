/*
 * Fills the context's parameter map from the host's parameter string and from the pairs encoded in
 * its "baseinfo" value. It then stores a changed "loadurl" and reloads the game environment.
 */
#include "flow/engine_parameters.h"

#include "release/base_info_encoding.h"
#include "config/engine_config.h"
#include "flow/engine_context.h"
#include "game/game_env.h"

namespace {

void ApplyLoadUrl(EngineContext* context) {
  const auto found = context->parameters.find("loadurl");
  if (found == context->parameters.end()) return;
  std::string& url = found->second;
  if (url == engine_config::ReadServerBaseUrl()) return;
  // A value that differs from the stored URL gets a trailing slash in the map entry itself, so
  // later readers see the slashed form; an empty value becomes "/".
  if (url.empty() || url.back() != '/') url += '/';
  engine_config::WriteServerBaseUrl(url);
}

}  // namespace

void ParseParameters(EngineContext* context) {
  // Pairs add to those of earlier calls; decoded "baseinfo" pairs come after and replace plain
  // pairs of the same name.
  SplitParameterText(context->parameterString, &context->parameters);
  const auto baseInfo = context->parameters.find("baseinfo");
  if (baseInfo != context->parameters.end()) {
    std::string decoded;
    // An invalid or over-long value is ignored; the other pairs stay.
    if (DecodeBaseInfo(baseInfo->second, &decoded)) SplitParameterText(decoded, &context->parameters);
  }
  ApplyLoadUrl(context);
  ReadGameEnv(&context->gameEnv);
}
