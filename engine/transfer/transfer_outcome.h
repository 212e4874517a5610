#pragma once
// How each transfer of the update's downloader (CDownReal) went. The engine's
// transfer statistics install the receiver: they build the statistics record
// (success 1 / failure 4, the URL, the status code, the bytes and the
// duration of the transfer) and queue it, or, for a
// first-patch transfer, post what is waiting at once. Without a receiver the
// outcome goes nowhere.
#include <cstdint>

struct TransferOutcome {
  const char* url;
  bool succeeded;
  long responseCode;
  bool firstPatch;  // the URL contains "firstpatch"
  // The body bytes this transfer kept: of a continued download only those
  // of this attempt; of a failed transfer what it got before it failed.
  int64_t bytesReceived;
  int64_t durationMs;  // from the start of the request to its end
};

using TransferOutcomeReceiver = void (*)(const TransferOutcome& outcome);

// Any thread; null removes the receiver.
void SetTransferOutcomeReceiver(TransferOutcomeReceiver receiver);
void ReportTransferOutcome(const TransferOutcome& outcome);
