#pragma once
#include <windows.h>

#include <string>

#include "services/threads/queued_work.h"

// An asynchronous HTTP request: runs on the application pool's worker and
// posts its reply (message id, libcurl result, body) to the dispatcher.
//
// The requester makes it with new, hands it to QueueOrRun, and deletes it in
// its reply operation; after Complete neither the task nor the pool touches
// it again.
class ClientNetTask : public FQueuedWork {
 public:
  enum Method { kGet = 1, kPostJson = 2 };
  static constexpr int kNotRun = 90;  // result until a transfer has run
  static constexpr long kPostTimeoutSeconds = 6;

  ClientNetTask(int method, int messageId, std::string url, std::string body = std::string());

  void Execute() override;
  void Discard() override;
  void Complete() override;

  int method() const { return method_; }
  int message_id() const { return messageId_; }
  int result() const { return result_; }
  const std::string& response() const { return response_; }
  bool cancelled() const { return cancelled_ != 0; }

 private:
  int method_;
  std::string url_;
  std::string body_;
  int messageId_;
  int result_ = kNotRun;
  std::string response_;
  volatile LONG cancelled_ = 0;
};
