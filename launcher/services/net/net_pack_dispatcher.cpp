/*
 * Carries replies from the pool worker to the window thread. PostPack appends a copy under
 * queueLock_, and DispatchPending takes one record at a time under that lock, releasing it before
 * any handler runs. The handler list has no lock and is touched only on the window thread.
 * MappedNetPackHandler then picks a route by message id.
 */
#include "services/net/net_pack_dispatcher.h"

#include <algorithm>
#include <cstdio>

void MappedNetPackHandler::OnNetPack(const NetPack* pack) {
  // With no routes at all, nothing is printed for any reply.
  if (routes_.empty()) return;
  const auto route = routes_.find(pack->messageId);
  if (route == routes_.end() || !route->second(pack)) {
    std::printf("Msg:[%d] Client Process Occurs Error!!!\n", pack->messageId);
    std::fflush(stdout);
  }
}

bool NetPackDispatcher::IsListed(INetPackHandler* handler) const {
  return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

void NetPackDispatcher::AddHandler(INetPackHandler* handler) {
  if (handler && !IsListed(handler)) handlers_.push_back(handler);
}

void NetPackDispatcher::RemoveHandler(INetPackHandler* handler) {
  handlers_.erase(std::remove(handlers_.begin(), handlers_.end(), handler), handlers_.end());
}

void NetPackDispatcher::PostPack(const NetPack& pack) {
  ScopedLock hold(&queueLock_);
  queue_.push_back(pack);
}

std::size_t NetPackDispatcher::PendingCount() {
  ScopedLock hold(&queueLock_);
  return queue_.size();
}

void NetPackDispatcher::DispatchPending() {
  {
    ScopedLock hold(&queueLock_);
    if (queue_.empty()) return;
  }
  for (;;) {
    NetPack pack;
    {
      ScopedLock hold(&queueLock_);
      if (queue_.empty()) break;
      pack = std::move(queue_.front());
      queue_.pop_front();
    }
    // A snapshot: handlers may change the list while they run.
    const std::vector<INetPackHandler*> handlers = handlers_;
    for (INetPackHandler* handler : handlers) {
      // Skips a handler that an earlier handler removed while this same record was being
      // delivered.
      if (IsListed(handler)) handler->OnNetPack(&pack);
    }
  }
}

NetPackDispatcher& GetNetPackDispatcher() {
  static NetPackDispatcher dispatcher;
  return dispatcher;
}
