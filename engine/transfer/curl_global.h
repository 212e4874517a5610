#pragma once
// libcurl's global state, shared by every downloader of the process: the
// first live downloader initialises it, the last one cleans it up. Safe when
// several threads create and destroy downloaders at once. The connection and
// DNS caches the downloaders share (transfer_share.h) and the transfer log
// (transfer_log.h) live as long.

void AcquireCurlGlobal();
void ReleaseCurlGlobal();

// Number of live downloaders and CurlGlobalUse holders (for tests and diagnostics).
int LiveDownloaderCount();

// Holds libcurl's global state (and so the shared connection cache) for its
// lifetime, between the downloaders its owner makes one after another: a
// download task keeps its connections while it moves from one file to the
// next, even when no downloader of the process lives at that moment.
class CurlGlobalUse {
 public:
  CurlGlobalUse() { AcquireCurlGlobal(); }
  ~CurlGlobalUse() { ReleaseCurlGlobal(); }
  CurlGlobalUse(const CurlGlobalUse&) = delete;
  CurlGlobalUse& operator=(const CurlGlobalUse&) = delete;
};
