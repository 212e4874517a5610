#pragma once
// The network set-up of every transfer of the engine (the update's downloads,
// the server check, the statistics posts): the downloader's time limits and
// the CA file trusted besides the system store, applied through the shared
// set-up (nettransport/transfer_setup.h). Free of libcurl's header, so that
// code that includes windows.h may install the reader.
#include <string>

namespace nettransport {
struct TransferSetup;
}

// Reads the CA file setting (a path, empty for none) when a transfer is set
// up. The engine installs the reader of its configuration at start; without
// one only the system store is trusted. Any thread.
using CaFileReader = std::string (*)();
void SetCaFileReader(CaFileReader reader);

// The set-up of the next transfer, with the CA file read now.
nettransport::TransferSetup EngineTransferSetup();
