/*
 * Keeps one ClientNetTask per verification message: Send creates it and hands it to the pool, and
 * OnNetPack deletes it when its reply comes back through the reply dispatcher. The slots join the
 * dispatcher on each send and leave it once no slot is taken. A reply reaches the listener only
 * when the listener's owner matches the owner that sent the request.
 */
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
  return IsVerifyMessage(message) && slots_[message].request != nullptr;
}

bool VerifyRequestSlots::AnyOutstanding() const {
  for (int message = kVerifySendPhoneCode; message <= kVerifyCheckMailCode; ++message) {
    if (slots_[message].request != nullptr) return true;
  }
  return false;
}

bool VerifyRequestSlots::Send(int message, const std::string& url, Owner owner) {
  if (!IsVerifyMessage(message) || Outstanding(message) || url.empty()) return false;
  GetNetPackDispatcher().AddHandler(this);
  Slot& slot = slots_[message];
  slot.request = new ClientNetTask(ClientNetTask::kGet, message, url);
  slot.owner = owner;
  // Without a pool the request runs here and its reply is queued at once.
  QueueOrRun(slot.request);
  return true;
}

void VerifyRequestSlots::OnNetPack(const NetPack* pack) {
  if (pack == nullptr || !Outstanding(pack->messageId)) return;
  Slot& slot = slots_[pack->messageId];
  // The sender is read before the slot is reset, because the reset sets its owner back to 0.
  const Owner sender = slot.owner;
  // The reply is a copy: the request has completed and is no longer the pool's.
  delete slot.request;
  slot = Slot();
  if (!AnyOutstanding()) GetNetPackDispatcher().RemoveHandler(this);
  // The listener is called last, after the slot is free, so it may send the same message again
  // straight away.
  if (listener_ && sender == listenerOwner_) listener_(pack->messageId, pack);
}
