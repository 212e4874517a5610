#pragma once
#include <atomic>

#include "patch_list.h"
#include "../transfer/retry_pause.h"
#include "version.h"
#include "handles/win_handles.h"
#include "i_status.h"
#include "task_list.h"

// Fetches the server version archive, reads "serverver.dat" into the patch
// list and posts ServerVersionReady. With a release public key configured,
// the archive must carry the operator's signature of the script (else the
// attempt counts as failed). A failed download is retried without
// limit from the fallback base URL, which also becomes the primary one in
// "./configload.ini": the first retry at once, later ones after growing
// pauses (retry_pause.h).
class CGetServerVerStatus : public CStatusBase, public IDownloadSink {
 public:
  CGetServerVerStatus(HWND hostWindow, CPatchList* patchList);
  // Sets the stop flag, then destroys the current download (which aborts its
  // transfer and waits for its thread) and every finished one.
  ~CGetServerVerStatus() override;

  int Enter() override;
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

  const char* ServerUrl() const { return serverUrl_; }

 private:
  void BuildServerUrl(const std::string& base);
  // Reads the local version and starts a download of the archive after
  // pauseMs; false when the thread could not be made.
  bool StartAttempt(DWORD pauseMs);
  void OnDone(DownloadReport* report);
  // With the operator's public key: reads "serverver.dat" and
  // "serverver.sig" from the archive, and writes the script to the game
  // folder only when the signature verifies (else logs why: false).
  bool TakeSignedScript(const std::string& publicKey);
  // The current attempt failed: a new one from the fallback base URL, which
  // becomes the primary one. Under the lock, the stop flag clear.
  void RetryOnFallback();

  CPatchList* patchList_;
  char serverUrl_[260] = {};  // base URL + "/" + archive name
  CVersion localVersion_;
  OwnedTasks tasks_;
  CriticalSection lock_;  // the stop flag against a retry being started
  std::atomic<bool> stop_{false};
  RetryPauses pauses_;
  int failuresInARow_ = 0;  // under the lock
};
