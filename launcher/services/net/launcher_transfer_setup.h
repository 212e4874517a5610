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

// The time limits of each kind of launcher transfer, on LauncherTransferSetup.
// (A transfer slower than 1 byte per second for the low-speed time ends.)
// - a GET (HttpGet: version file, verification requests): connect 10 s,
//   whole transfer 30 s, low speed 6 s;
// - the server list at start-up (HttpGetSync), which the launcher waits for
//   before its window shows: the same;
// - a JSON post (HttpPostJson: sign-in, registration, action reports): the
//   whole transfer `timeoutSeconds` (30 s when not above 0), connect 10 s or
//   less, no low-speed limit, no redirection followed;
// - a statistics event record (ReportTask): connect 15 s, whole transfer
//   20 s, low speed 8 s.
nettransport::TransferSetup GetTransferSetup();
nettransport::TransferSetup ServerListTransferSetup();
nettransport::TransferSetup PostTransferSetup(long timeoutSeconds);
nettransport::TransferSetup StatisticsTransferSetup();
