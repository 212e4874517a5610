#include "transfer_settings.h"

#include <atomic>

#include "nettransport/transfer_setup.h"

namespace {

constexpr long kConnectTimeoutSeconds = 15;
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 8;

std::atomic<CaFileReader> g_caFileReader{nullptr};

}  // namespace

void SetCaFileReader(CaFileReader reader) { g_caFileReader = reader; }

nettransport::TransferSetup EngineTransferSetup() {
  nettransport::TransferSetup setup;
  setup.connectTimeoutSeconds = kConnectTimeoutSeconds;
  setup.lowSpeedBytesPerSecond = kLowSpeedBytesPerSecond;
  setup.lowSpeedSeconds = kLowSpeedSeconds;
  if (const CaFileReader reader = g_caFileReader) setup.caFile = reader();
  return setup;
}
