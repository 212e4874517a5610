/*
 * Builds an action report body: one JSON object with the action code, the fixed app id 3, the
 * apiid, the version and the time, placed in a one-element array after "json=".
 */
#include "stats/action_report.h"

#include "json/jsonv.h"

namespace {
constexpr int kLauncherAppId = 3;
}

std::string ActionReportBody(int code, const std::string& apiid, const std::string& version, std::int64_t now) {
  jsonv::Object report;
  report.import("iactionid", code);
  report.import("iappid", kLauncherAppId);
  report.import("idomain", apiid);
  report.import("iversion", version);
  report.import("ieventTime", now);
  return "json=[" + report.json() + "]";
}
