// The test command runs every test inside a network namespace that has only
// the loopback interface: nothing a test does can reach another machine.
// The local servers on 127.0.0.1 stay reachable.
#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdlib>
#include <string>

#include "tests/support/test_paths.h"

namespace {

class Winsock {
 public:
  Winsock() { ok_ = WSAStartup(MAKEWORD(2, 2), &data_) == 0; }
  ~Winsock() {
    if (ok_) WSACleanup();
  }
  Winsock(const Winsock&) = delete;
  Winsock& operator=(const Winsock&) = delete;
  bool ok() const { return ok_; }

 private:
  WSADATA data_{};
  bool ok_ = false;
};

class Socket {
 public:
  Socket() : s_(socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {}
  ~Socket() {
    if (s_ != INVALID_SOCKET) closesocket(s_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  SOCKET get() const { return s_; }

 private:
  SOCKET s_;
};

// 0 when a TCP connection to address:port was made, else the socket error.
int Connect(const char* address, int port) {
  Socket s;
  if (s.get() == INVALID_SOCKET) return WSAGetLastError();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(port));
  if (inet_pton(AF_INET, address, &to.sin_addr) != 1) return -1;
  if (connect(s.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) return 0;
  return WSAGetLastError();
}

bool RunIsolated() {
  const char* flag = std::getenv("TESSARIA_NETWORK_ISOLATED");
  return flag != nullptr && std::string(flag) == "1";
}

TEST(NetworkIsolation, OnlyLoopbackIsReachable) {
  if (!RunIsolated()) {
    GTEST_SKIP() << "not run inside the test command's network namespace (unavailable here, or run outside "
                    "scripts/test.sh): nothing to check";
  }
  Winsock winsock;
  ASSERT_TRUE(winsock.ok());

  // The control: a local server of this run answers.
  EXPECT_EQ(Connect("127.0.0.1", tessaria::test::ServerPort("static_files")), 0);

  // Documentation, private and public addresses: no route leaves the namespace.
  // (The connection fails at once; none of them is ever contacted.)
  const struct {
    const char* address;
    int port;
  } outside[] = {{"192.0.2.1", 80}, {"10.10.0.2", 80}, {"172.16.0.1", 443}, {"8.8.8.8", 53}, {"1.1.1.1", 443}};
  for (const auto& to : outside) {
    const int error = Connect(to.address, to.port);
    EXPECT_NE(error, 0) << to.address << ":" << to.port << " was reachable";
    EXPECT_EQ(error, WSAENETUNREACH) << to.address << ":" << to.port;
  }
}

}  // namespace
