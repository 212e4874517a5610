#pragma once
// A host on 127.0.0.1 that never answers, on a port of its own for the
// object's lifetime: it either accepts connections (the system completes
// them, nothing is ever read or written) or, its queue full, never completes
// one.
#include <winsock2.h>

#include "handles/socket_handles.h"

namespace pebblet_test {

class SilentHost {
 public:
  enum Kind { kAcceptsAndNeverAnswers, kNeverAccepts };
  explicit SilentHost(Kind kind);
  ~SilentHost();
  SilentHost(const SilentHost&) = delete;
  SilentHost& operator=(const SilentHost&) = delete;

  // 0 when the host could not be set up.
  int port() const { return port_; }
  // A new connection completes within timeoutMs.
  bool Connects(int timeoutMs) const;

 private:
  bool started_ = false;
  OwnedSocket listener_;
  int port_ = 0;
};

}  // namespace pebblet_test
