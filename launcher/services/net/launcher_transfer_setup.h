#pragma once
// How the launcher sets up its transfers: libcurl's process-wide
// initialisation and the network set-up every transfer starts from (with the
// owned libcurl handles they are applied to).
#include "handles/curl_handles.h"
#include "nettransport/transfer_setup.h"

// libcurl's global initialisation, done once for the process on first use
// and never undone while the process runs: per-transfer initialisation and
// clean-up is not safe while another thread (the pool worker, the window
// thread at start-up) may be transferring.
void EnsureCurlGlobalInit();

// The network set-up of a launcher transfer (nettransport/transfer_setup.h):
// TLS verified against the Windows store plus the CA file of SetHttpCaFile
// (http_transfer.h), redirections followed, no time limit. A transfer sets
// its own limits on the copy, then applies it with ApplyTransferSetup.
nettransport::TransferSetup LauncherTransferSetup();
