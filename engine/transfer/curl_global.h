#pragma once
// libcurl's global state, shared by every downloader of the process: the
// first live downloader initialises it, the last one cleans it up. Safe when
// several threads create and destroy downloaders at once. The connection and
// DNS caches the downloaders share (transfer_share.h) and the transfer log
// (transfer_log.h) live as long.

void AcquireCurlGlobal();
void ReleaseCurlGlobal();

// Number of live downloaders (for tests and diagnostics).
int LiveDownloaderCount();
