#pragma once
// The owned libcurl handles live in the tree's handle library
// ("handles/curl_handles.h"); this header adds the launcher's process-wide
// libcurl initialisation.
#include "handles/curl_handles.h"

// libcurl's global initialisation, done once for the process on first use
// and never undone while the process runs: per-transfer initialisation and
// clean-up is not safe while another thread (the pool worker, the window
// thread at start-up) may be transferring.
void EnsureCurlGlobalInit();

// TLS verification of peer and host against the Windows store plus the CA
// file of SetHttpCaFile (http_transfer.h), for a transfer made outside the
// functions there.
void ApplyTlsVerification(CURL* curl);
