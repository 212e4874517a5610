// The requests the login window sends and their replies.
#include <ctime>
#include "services/net/client_net_task.h"
#include "services/threads/thread_globals.h"
#include "stats/action_report.h"
#include "window/launcher_layer.h"
#include "window/version_file.h"

// One slot per message number; a number out of range gets a shared static slot, emptied on each
// call, so it is always empty when it is handed out.
ClientNetTask*& CLauncherLayer::RequestSlot(int messageId) {
  static ClientNetTask* none = nullptr;
  if (messageId < kFirstLoginMessage || messageId > kLastLoginMessage) {
    none = nullptr;
    return none;
  }
  return requests_[messageId];
}

bool CLauncherLayer::HasRequest(int messageId) const {
  return messageId >= kFirstLoginMessage && messageId <= kLastLoginMessage && requests_[messageId] != nullptr;
}

// Emptying the slot is what lets a later request with this number be sent again.
void CLauncherLayer::ReleaseRequest(int messageId) {
  ClientNetTask*& slot = RequestSlot(messageId);
  delete slot;
  slot = nullptr;
}

// At most one report per message number is pending; numbers outside the report range, or an empty
// endpoint, send nothing.
void CLauncherLayer::SendActionReport(int code, int messageId) {
  ClientNetTask*& slot = RequestSlot(messageId);
  if (slot != nullptr || messageId < kFirstReportMessage || messageId > kLastReportMessage) return;
  const LayerServices& services = GetLayerServices();
  const std::string url = services.reportEndpoint(services.isOverseas());
  if (url.empty()) return;
  const std::string body = services.actionReportBody(code, services.apiid(), versionInit_);
  slot = new ClientNetTask(ClientNetTask::kPostJson, messageId, url, body);
  QueueOrRun(slot);
}

// The slot is freed first, so a failed or unmatched reply leaves no request behind; the
// version-matched report goes out only after a version is found.
bool CLauncherLayer::OnVersionFile(const NetPack* pack) {
  ReleaseRequest(kMessageVersionFile);
  if (pack->result != 0) return true;  // not asked again; the version stays empty
  std::string version;
  if (!FindChannelVersion(pack->response, GetLayerServices().apiid(), &version)) return true;
  versionInit_ = version;
  if (!HasRequest(kMessageReportVersion)) SendActionReport(kActionVersionMatched, kMessageReportVersion);
  return true;
}

bool CLauncherLayer::OnActionReportDone(const NetPack* pack) {
  ReleaseRequest(pack->messageId);
  return true;
}
