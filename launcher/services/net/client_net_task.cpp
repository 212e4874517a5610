/*
 * Runs one GET or JSON POST on the pool's worker and posts its message id, result and body to the
 * dispatcher.
 */
#include "services/net/client_net_task.h"

#include "services/net/http_transfer.h"
#include "services/net/net_pack_dispatcher.h"

ClientNetTask::ClientNetTask(int method, int messageId, std::string url, std::string body)
    : method_(method), url_(std::move(url)), body_(std::move(body)), messageId_(messageId) {}

void ClientNetTask::Execute() {
  // A task discarded before it runs sends nothing; Complete still posts kNotRun.
  if (cancelled_ != 0) return;
  if (method_ == kGet) {
    result_ = HttpGet(url_, &response_);
  } else if (method_ == kPostJson) {
    result_ = HttpPostJson(url_, body_, &response_, kPostTimeoutSeconds);
  }
  // Any other method sends nothing and completes with kNotRun.
}

// The interlocked write makes the flag visible to the worker thread.
void ClientNetTask::Discard() { InterlockedExchange(&cancelled_, 1); }

void ClientNetTask::Complete() {
  NetPack pack;
  pack.messageId = messageId_;
  pack.result = result_;
  pack.response = response_;
  GetNetPackDispatcher().PostPack(pack);
}
