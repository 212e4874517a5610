#pragma once
// libcurl's global state, shared by every downloader of the process: the
// first live downloader initialises it, the last one cleans it up. Safe when
// several threads create and destroy downloaders at once.

void AcquireCurlGlobal();
void ReleaseCurlGlobal();

// Number of live downloaders (for tests and diagnostics).
int LiveDownloaderCount();
