/*
 * Builds a POST request for an action report from the process-wide settings. The edition picks the
 * report endpoint, and the body carries the apiid and the current time in seconds. The caller owns
 * the returned task.
 */
#include "stats/action_report_task.h"

#include <ctime>

#include "services/client_net_task.h"
#include "settings/endpoints.h"
#include "settings/launcher_settings.h"
#include "settings/profile_store.h"
#include "stats/action_report.h"

ClientNetTask* MakeActionReportTask(int code, int messageId, const std::string& version) {
  const std::string url = ReportEndpoint(SystemProfileStore(), gLauncherSettings.IsOverseas());
  const std::string body =
      ActionReportBody(code, gLauncherSettings.apiid(), version, static_cast<std::int64_t>(std::time(nullptr)));
  return new ClientNetTask(ClientNetTask::kPostJson, messageId, url, body);
}
