// The verification dialog's four requests (verify_requests.h: 1 to 4), one of
// each under way at a time, for the whole process.
//
// A request outlives a dialog that closes before its reply: its slot stays
// taken until the reply arrives, so the pool never runs a freed request and
// the same message is never under way twice (a later reply could not tell
// which of the two it answers). The slots receive the replies themselves,
// registered with the reply dispatcher while a request is under way, so the
// slot is freed whoever pumps the replies: the dialog's own timer, the
// launcher's engine timer or the login window's.
//
// A reply belongs to the box that sent its request: every box takes an owner
// number of its own (NewOwner), sends under it and listens under it. The
// reply goes to the listener only when the listener's owner sent the
// request; a reply of a box already closed only frees its slot, it never
// ends or confirms the box on view (which may be asking about another
// account).
#pragma once
#include <functional>
#include <string>
#include <utility>

#include "services/net/net_pack.h"

class ClientNetTask;

class VerifyRequestSlots : public INetPackHandler {
 public:
  using Listener = std::function<void(int message, const NetPack* pack)>;
  using Owner = unsigned;

  // The process's slots (made on first use, never destroyed: a request may
  // still run on the pool while the process ends).
  static VerifyRequestSlots& Get();

  // A number no box had before (never 0).
  Owner NewOwner() { return ++lastOwner_; }

  bool Outstanding(int message) const;
  bool AnyOutstanding() const;
  // The box that sent request `message` under way (0 for none).
  Owner OwnerOf(int message) const { return Outstanding(message) ? slots_[message].owner : 0; }
  // Sends a GET for `message` (1 to 4) on behalf of `owner` unless one is
  // under way or the URL is empty; false when nothing was sent. Window
  // thread only, like the replies.
  bool Send(int message, const std::string& url, Owner owner);
  // Who gets the replies of the requests `owner` sent: the dialog on view.
  void SetListener(Owner owner, Listener listener) {
    listenerOwner_ = owner;
    listener_ = std::move(listener);
  }
  // The box `owner` is gone: its replies from now on only free their slots.
  void RemoveListener(Owner owner) {
    if (listenerOwner_ != owner) return;
    listenerOwner_ = 0;
    listener_ = nullptr;
  }

  void OnNetPack(const NetPack* pack) override;

 private:
  VerifyRequestSlots() = default;

  struct Slot {
    ClientNetTask* request = nullptr;
    Owner owner = 0;  // the box that sent it
  };
  static constexpr int kSlots = 5;  // indexed by message, 0 unused
  Slot slots_[kSlots] = {};
  Listener listener_;
  Owner listenerOwner_ = 0;
  Owner lastOwner_ = 0;
};
