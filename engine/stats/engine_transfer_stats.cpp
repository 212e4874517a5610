/*
 * Turns each transfer outcome into a JSON record, queues it, and posts batches through the post
 * source to the endpoint that gameEnv picks at post time. Outcomes of every transfer reach one
 * installed object through a process-wide atomic pointer and a forwarding receiver. Only now is
 * filled in when empty (with the system clock); the other sources are checked before each use.
 */
#include "stats/engine_transfer_stats.h"

#include <atomic>
#include <ctime>

#include "transfer/task_execute_http.h"
#include "transfer/task_queue.h"
#include "transfer/transfer_outcome.h"
#include "stats/transfer_record.h"

EngineTransferStatistics::EngineTransferStatistics(int64_t startTime, EngineStatsSources sources,
                                                   StatEndpoints endpoints)
    : records_(startTime), sources_(std::move(sources)), endpoints_(std::move(endpoints)) {
  if (!sources_.now) sources_.now = [] { return static_cast<int64_t>(std::time(nullptr)); };
}

void EngineTransferStatistics::QueueStatRecord(const std::string& text) {
  // A dropped record (empty text or a full list) skips the flush.
  if (records_.Append(text)) FlushStatRecords(/*timed=*/true, /*forced=*/false);
}

void EngineTransferStatistics::FlushStatRecords(bool timed, bool forced) {
  std::string body;
  if (!records_.TakeBatch(timed, forced, sources_.now(), &body)) return;
  const int gameEnv = sources_.gameEnv ? sources_.gameEnv() : 0;
  // Without a post source the batch has still been taken, so its records are discarded.
  if (sources_.post) sources_.post(SelectStatEndpoint(gameEnv, endpoints_), body);
}

void EngineTransferStatistics::OnTransfer(const TransferOutcome& outcome) {
  if (outcome.firstPatch) {
    FlushStatRecords(/*timed=*/false, /*forced=*/true);
    return;
  }
  TransferRecordFields fields;
  fields.succeeded = outcome.succeeded;
  fields.url = outcome.url ? outcome.url : "";
  fields.responseCode = outcome.responseCode;
  fields.domain = sources_.domain ? sources_.domain() : 0;
  fields.eventTime = sources_.now();
  fields.bytesReceived = outcome.bytesReceived;
  fields.durationMs = outcome.durationMs;
  QueueStatRecord(BuildTransferRecord(fields));
}

namespace {

std::atomic<EngineTransferStatistics*> g_installed{nullptr};

void ForwardOutcome(const TransferOutcome& outcome) {
  if (EngineTransferStatistics* statistics = g_installed.load()) statistics->OnTransfer(outcome);
}

}  // namespace

void InstallEngineTransferStatistics(EngineTransferStatistics* statistics) {
  g_installed.store(statistics);
  // With null both the pointer and the receiver are cleared, so no outcome is forwarded.
  SetTransferOutcomeReceiver(statistics ? &ForwardOutcome : nullptr);
}

std::function<void(const std::string&, const std::string&)> PostThroughQueue(CTaskQueue* queue) {
  return [queue](const std::string& url, const std::string& body) {
    // No owner is passed and the answer is not read.
    auto* request = new CTaskExecuteHttp(nullptr, url.c_str());
    request->SetPost(true, body);
    queue->Enqueue(request);
  };
}
