#include "transfer_settings.h"

#include "engine_config.h"

namespace {

constexpr long kConnectTimeoutSeconds = 15;
constexpr long kLowSpeedBytesPerSecond = 1;
constexpr long kLowSpeedSeconds = 8;

}  // namespace

nettransport::TransferSetup EngineTransferSetup() {
  nettransport::TransferSetup setup;
  setup.connectTimeoutSeconds = kConnectTimeoutSeconds;
  setup.lowSpeedBytesPerSecond = kLowSpeedBytesPerSecond;
  setup.lowSpeedSeconds = kLowSpeedSeconds;
  setup.caFile = engine_config::ReadHttpsCaFile();
  return setup;
}
