/*
 * Holds a single receiver pointer in an atomic, so it is set and called from any thread without a
 * lock.
 */
#include "transfer/transfer_outcome.h"

#include <atomic>

namespace {
std::atomic<TransferOutcomeReceiver> g_receiver{nullptr};
}  // namespace

void SetTransferOutcomeReceiver(TransferOutcomeReceiver receiver) { g_receiver.store(receiver); }

void ReportTransferOutcome(const TransferOutcome& outcome) {
  if (TransferOutcomeReceiver receiver = g_receiver.load()) receiver(outcome);
}
