#include "verify/verify_request_slots.h"

#include "services/net/client_net_task.h"
#include "services/net/net_pack_dispatcher.h"
#include "services/threads/thread_globals.h"
#include "verify/verify_requests.h"

namespace {

bool IsVerifyMessage(int message) { return message >= kVerifySendPhoneCode && message <= kVerifyCheckMailCode; }

}  // namespace

VerifyRequestSlots& VerifyRequestSlots::Get() {
  static VerifyRequestSlots* slots = new VerifyRequestSlots;
  return *slots;
}

bool VerifyRequestSlots::Outstanding(int message) const {
  return IsVerifyMessage(message) && slots_[message] != nullptr;
}

bool VerifyRequestSlots::AnyOutstanding() const {
  for (int message = kVerifySendPhoneCode; message <= kVerifyCheckMailCode; ++message) {
    if (slots_[message] != nullptr) return true;
  }
  return false;
}

bool VerifyRequestSlots::Send(int message, const std::string& url) {
  if (!IsVerifyMessage(message) || slots_[message] != nullptr || url.empty()) return false;
  GetNetPackDispatcher().AddHandler(this);
  slots_[message] = new ClientNetTask(ClientNetTask::kGet, message, url);
  // Without a pool the request runs here and its reply is queued at once.
  QueueOrRun(slots_[message]);
  return true;
}

void VerifyRequestSlots::OnNetPack(const NetPack* pack) {
  if (pack == nullptr || !Outstanding(pack->messageId)) return;
  // The reply is a copy: the request has completed and is no longer the pool's.
  delete slots_[pack->messageId];
  slots_[pack->messageId] = nullptr;
  if (!AnyOutstanding()) GetNetPackDispatcher().RemoveHandler(this);
  if (listener_) listener_(pack->messageId, pack);
}
