#pragma once
// The first step of a chunked update: the manifests of the installed and the
// server's version fetched into "update\" with the update's download task
// (its connections, bandwidth limit, proxy and HTTPS), each checked against
// the SHA-256 and size the release names, then read through once to see
// that every record is well formed and that each describes its version.
// A manifest is tried on the first mirror, then once on the next one (the
// same one when there is only one); a second failure ends the fetch. The
// installed version's manifest is not fetched when the last chunked update
// kept it (kKeptManifestPath) and it still has the SHA-256 and size the
// release names: an update then fetches only the server version's. The
// roots of paged manifests are fetched and checked the same way (a root is
// small; the kept manifest is a flat one and never serves for a root).
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chunked/manifest_check.h"
#include "chunked/manifest_choice.h"
#include "handles/win_handles.h"
#include "transfer/download_sink.h"

class CTaskDownload;

struct ManifestFetchResult {
  bool usable = false;
  std::string whyNot;  // when not usable: which manifest failed and how
  ManifestSummary installed;
  ManifestSummary server;
  uint64_t fetchedBytes = 0;  // of the manifests fetched (not the kept one)
};

// The manifest of the version just recorded (a fetched and checked file)
// moved to kKeptManifestPath; false when it cannot be (the next update then
// fetches it again).
bool KeepRecordedManifest(const std::string& fetchedPath);

class ManifestFetch : public IDownloadSink {
 public:
  // Called once, on a download task's thread (never after the destructor began).
  using Finished = std::function<void(const ManifestFetchResult&)>;

  ManifestFetch(const std::vector<std::string>& mirrors, const ManifestChoice& choice, Finished finished);
  // One manifest only (a repair's): its summary is the result's `server`;
  // the kept manifest serves when it is this one.
  ManifestFetch(const std::vector<std::string>& mirrors, const ChunkManifestRef& manifest, Finished finished);
  // Stops the transfer and waits for the tasks' threads.
  ~ManifestFetch();
  ManifestFetch(const ManifestFetch&) = delete;
  ManifestFetch& operator=(const ManifestFetch&) = delete;

  // False (and nothing reported) without a mirror. With the kept manifest
  // serving a single one, `finished` is called before Start returns.
  bool Start();
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

 private:
  void StartCurrent();  // under lock_
  void Finish(const ManifestFetchResult& result);
  void CheckFetched();

  std::vector<std::string> mirrors_;
  std::vector<ChunkManifestRef> manifests_;  // the installed version's, then the server's; or one
  bool paged_ = false;                       // two roots of paged manifests (no kept manifest serves)
  Finished finished_;
  size_t index_ = 0;         // of the manifest being fetched
  size_t firstFetched_ = 0;  // the manifests before it were at hand
  int attempt_ = 0;          // of that manifest, from 0
  CriticalSection lock_;     // the stop flag against a task being started
  bool stop_ = false;
  std::atomic<bool> done_{false};
  std::vector<std::unique_ptr<CTaskDownload>> tasks_;  // at most two per manifest
};
