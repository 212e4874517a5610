#pragma once
// Shutdown's cancellation of the launcher's transfers (cancellable_transfer.h).

// From now on every launcher transfer ends at once. Not undone.
void CancelLauncherTransfers();
bool LauncherTransfersCancelled();
