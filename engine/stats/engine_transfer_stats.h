#pragma once
// The engine's transfer statistics: one record per transfer of the update's
// downloader, posted in batches to the report endpoint through the engine's
// statistics queue. The engine context owns one object; GameStart installs
// it as the receiver of transfer outcomes, MsgHandle flushes it (timed).
#include <cstdint>
#include <functional>
#include <string>

#include "stats/stat_endpoint.h"
#include "stats/stat_record_list.h"

struct TransferOutcome;
class CTaskQueue;

// Called on the transfer threads and the host thread: each must be safe
// from any thread.
struct EngineStatsSources {
  std::function<int()> gameEnv;  // chooses the endpoint at each post
  std::function<int()> domain;   // the "apiid" parameter as an integer (DomainFromApiId), 0 when none
  std::function<int64_t()> now;  // seconds since 1970
  // Sends one batch: url and body ("json=[...]").
  std::function<void(const std::string& url, const std::string& body)> post;
};

class EngineTransferStatistics {
 public:
  EngineTransferStatistics(int64_t startTime, EngineStatsSources sources,
                           StatEndpoints endpoints = DefaultStatEndpoints());

  // Drops empty texts and texts beyond 200 waiting; else appends and flushes (timed).
  void QueueStatRecord(const std::string& text);
  // Posts what waits when forced, when more than 20 wait, or (timed) when the
  // last post is more than 120 seconds old.
  void FlushStatRecords(bool timed, bool forced);
  // After each transfer: the record is queued; a first-patch transfer adds no
  // record but posts what waits at once.
  void OnTransfer(const TransferOutcome& outcome);

  size_t Waiting() { return records_.Waiting(); }

 private:
  StatRecordList records_;
  EngineStatsSources sources_;
  StatEndpoints endpoints_;
};

// Routes every transfer outcome of the process to statistics (null: to none).
// Uninstall before destroying the object, once no download task runs.
void InstallEngineTransferStatistics(EngineTransferStatistics* statistics);

// A post function that queues an HTTP POST request on the queue (which then
// owns it); the answer is not read.
std::function<void(const std::string&, const std::string&)> PostThroughQueue(CTaskQueue* queue);
