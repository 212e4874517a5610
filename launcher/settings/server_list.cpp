/*
 * Checks the settings service's reply and stores it as the update-server keys in configload.ini.
 * Trailing line breaks are removed and the reply is split at commas. Every piece must pass
 * IsHttpUrl; a single failing piece logs a refusal through Printable and writes nothing.
 */
#include "settings/server_list.h"

#include <vector>

#include "services/log/logger.h"
#include "services/text/split_text.h"
#include "settings/profile_store.h"
#include "settings/url_rules.h"

namespace {

constexpr char kServerKey[] = "SERVERVER_FILENAME_URL";
constexpr char kServerKey2[] = "SERVERVER_FILENAME_URL2";

void LogRefusal(const std::string& piece) {
  if (Logger* logger = Logger::Instance()) {
    logger->Log("Settings service reply refused: \"" + Printable(piece) + "\" is not an http(s) address", kLogError);
  }
}

std::string WithoutTrailingLineBreak(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

ServerListOutcome ApplyServerList(ProfileStore& store, const std::string& reply) {
  const std::string body = WithoutTrailingLineBreak(reply);
  if (body.empty()) return ServerListOutcome::kNothing;
  const std::vector<std::string> pieces = SplitText(body, ",");
  if (pieces.empty()) {
    LogRefusal(body);
    return ServerListOutcome::kRefused;
  }
  for (const std::string& piece : pieces) {
    if (!IsHttpUrl(piece)) {
      LogRefusal(piece);
      return ServerListOutcome::kRefused;
    }
  }
  store.Write(kConfigLoadFile, kOptionSection, kServerKey, body);
  store.Write(kConfigLoadFile, kOptionSection, kServerKey, pieces[0]);
  // With three or more pieces, only the first piece is stored.
  if (pieces.size() == 2) {
    store.Write(kConfigLoadFile, kOptionSection, kServerKey2, pieces[1]);
  } else if (pieces.size() == 1) {
    store.Write(kConfigLoadFile, kOptionSection, kServerKey2, pieces[0]);
  }
  return ServerListOutcome::kWritten;
}
