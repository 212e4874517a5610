#pragma once
#include <deque>
#include <vector>

#include "services/net/net_pack.h"
#include "services/threads/sync_objects.h"

// Queues the replies of finished requests (posted from the pool worker) and
// hands them, on the window thread, to every registered handler.
class NetPackDispatcher {
 public:
  NetPackDispatcher() = default;
  NetPackDispatcher(const NetPackDispatcher&) = delete;
  NetPackDispatcher& operator=(const NetPackDispatcher&) = delete;

  // Window thread only (handlers register in their constructor and leave in
  // their destructor). A handler is listed at most once.
  void AddHandler(INetPackHandler* handler);
  void RemoveHandler(INetPackHandler* handler);

  // Any thread: appends a copy of the record to the reply queue.
  void PostPack(const NetPack& pack);

  // Window thread: delivers every queued reply, oldest first, to every listed
  // handler in registration order. The queue's lock is never held while a
  // handler runs. A handler may add or remove handlers from its OnNetPack: a
  // handler removed meanwhile gets no further replies, one added meanwhile
  // gets the next reply on.
  void DispatchPending();

  std::size_t PendingCount();

 private:
  bool IsListed(INetPackHandler* handler) const;

  std::vector<INetPackHandler*> handlers_;
  std::deque<NetPack> queue_;
  FCriticalSection queueLock_;
};

// The process's dispatcher, made on first use.
NetPackDispatcher& GetNetPackDispatcher();
