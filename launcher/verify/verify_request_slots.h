// The verification dialog's four requests (verify_requests.h: 1 to 4), one of
// each under way at a time, for the whole process.
//
// A request outlives a dialog that closes before its reply: its slot stays
// taken until the reply arrives, so the pool never runs a freed request and
// the same message is never under way twice (a later reply could not tell
// which of the two it answers). The slots receive the replies themselves,
// registered with the reply dispatcher while a request is under way, so the
// slot is freed whoever pumps the replies: the dialog's own timer, the
// launcher's engine timer or the login window's. The dialog on view then gets
// the reply through its listener; with none on view the reply only frees its
// slot.
#pragma once
#include <functional>
#include <string>
#include <utility>

#include "services/net/net_pack.h"

class ClientNetTask;

class VerifyRequestSlots : public INetPackHandler {
 public:
  using Listener = std::function<void(int message, const NetPack* pack)>;

  // The process's slots (made on first use, never destroyed: a request may
  // still run on the pool while the process ends).
  static VerifyRequestSlots& Get();

  bool Outstanding(int message) const;
  bool AnyOutstanding() const;
  // Sends a GET for `message` (1 to 4) unless one is under way or the URL is
  // empty; false when nothing was sent. Window thread only, like the replies.
  bool Send(int message, const std::string& url);
  // Who gets the replies: the dialog on view; an empty listener for none.
  void SetListener(Listener listener) { listener_ = std::move(listener); }

  void OnNetPack(const NetPack* pack) override;

 private:
  VerifyRequestSlots() = default;

  static constexpr int kSlots = 5;  // indexed by message, 0 unused
  ClientNetTask* slots_[kSlots] = {};
  Listener listener_;
};
