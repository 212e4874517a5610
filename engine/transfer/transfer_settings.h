#pragma once
// The network set-up of every transfer of the engine (the update's downloads,
// the server check, the statistics posts): the downloader's time limits and
// the CA file trusted besides the system store (HTTPS_CA_FILE, read from the
// configuration when each transfer is set up), applied through the shared
// set-up (nettransport/transfer_setup.h).
#include "nettransport/transfer_setup.h"

nettransport::TransferSetup EngineTransferSetup();
