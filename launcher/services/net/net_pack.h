#pragma once
#include <functional>
#include <map>
#include <string>

// The reply of an asynchronous request, delivered on the window thread.
struct NetPack {
  int messageId = 0;
  int result = 0;  // libcurl result code; 0 means the transfer succeeded
  std::string response;
};

// Receives every reply; picks its own by message id.
class INetPackHandler {
 public:
  virtual ~INetPackHandler() = default;
  // The record is valid only during the call.
  virtual void OnNetPack(const NetPack* pack) { (void)pack; }
};

// A handler that routes replies by message id to its own operations. A reply
// whose id it does not route, or whose operation returns false, is reported
// on standard output as "Msg:[<id>] Client Process Occurs Error!!!"; since
// every handler sees every reply, that line also appears for replies that
// belong to another handler, and nothing else follows from it.
class MappedNetPackHandler : public INetPackHandler {
 public:
  using Route = std::function<bool(const NetPack*)>;

  void OnNetPack(const NetPack* pack) override;

 protected:
  void MapMessage(int messageId, Route operation) { routes_[messageId] = std::move(operation); }

 private:
  std::map<int, Route> routes_;
};
