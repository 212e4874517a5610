#include "app/tests/silent_host.h"

namespace pebblet_test {

namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  return address;
}

}  // namespace

SilentHost::SilentHost(Kind kind) {
  WSADATA data;
  started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  listener_.reset(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  sockaddr_in address = Loopback(0);
  int length = sizeof address;
  // A queue of one connection when it must never accept: filled at once.
  const int backlog = kind == kNeverAccepts ? 0 : SOMAXCONN;
  if (!listener_ || bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_.get(), backlog) != 0 ||
      getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  // Each completed probe stays in the queue (nothing accepts it), so a few
  // fill it; then no connection completes any more.
  for (int probe = 0; kind == kNeverAccepts && probe < 4 && Connects(500); ++probe) {}
  if (kind == kNeverAccepts && Connects(500)) port_ = 0;  // the queue could not be filled
}

SilentHost::~SilentHost() {
  listener_.reset();
  if (started_) WSACleanup();
}

bool SilentHost::Connects(int timeoutMs) const {
  OwnedSocket probe(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!probe) return false;
  u_long nonBlocking = 1;
  ioctlsocket(probe.get(), FIONBIO, &nonBlocking);
  const sockaddr_in to = Loopback(port_);
  if (connect(probe.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return true;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
  fd_set writable;
  FD_ZERO(&writable);
  FD_SET(probe.get(), &writable);
  timeval wait = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  return select(0, nullptr, &writable, nullptr, &wait) == 1;
}

}  // namespace pebblet_test
