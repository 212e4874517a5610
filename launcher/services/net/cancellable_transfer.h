#pragma once
// The launcher's transfers run to their end on the pool's worker, but shutdown
// must not wait for a host that never answers: CancelLauncherTransfers
// (transfer_cancellation.h) ends every transfer run here that is under way,
// and every one started afterwards, within kCancelCheckMs, with
// CURLE_ABORTED_BY_CALLBACK.
#include <curl/curl.h>

#include "services/net/transfer_cancellation.h"

// How often a running transfer looks for the cancellation.
constexpr long kCancelCheckMs = 50;

// Runs the prepared handle like curl_easy_perform (its own time limits end
// it), returning early once the transfers were cancelled.
CURLcode PerformCancellable(CURL* easy);
