#pragma once
#include <atomic>
#include <string>
#include <vector>

#include "release/patch_list.h"
#include "transfer/retry_pause.h"
#include "release/version.h"
#include "handles/win_handles.h"
#include "status/i_status.h"
#include "status/task_list.h"

// Fetches the server version archive, reads "serverver.dat" into the patch
// list and posts ServerVersionReady. An answer that is not a zip archive
// holding a readable "serverver.dat" (a sign-in page of a hotel network, an
// error page) counts as a failed download, and the player is told that the
// update server cannot be reached. A failed download is retried without
// limit from the fallback base URL, which also becomes the primary one in
// "./configload.ini": the first retry at once, later ones after growing
// pauses (retry_pause.h).
//
// With a release public key configured, the archive must carry the
// operator's signature of the script, and a release older than the installed
// game is refused (a mirror replaying an old signed release never lowers
// CurVer); either counts as a failed attempt, and every retry goes to the
// other configured mirror, so that one forging or replaying mirror cannot
// hold the update while the other is genuine. When every mirror's latest
// answer is an older release (or a failure, one at least older), the
// installed game is started unchanged. The mirror that served the accepted
// script is the first the patches are fetched from, the other next.
class CGetServerVerStatus : public CStatusBase, public IDownloadSink {
 public:
  CGetServerVerStatus(StateContext* context, CPatchList* patchList);
  // Sets the stop flag, then destroys the current download (which aborts its
  // transfer and waits for its thread) and every finished one.
  ~CGetServerVerStatus() override;

  int Enter() override;
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

  const char* ServerUrl() const { return serverUrl_; }

 private:
  // What became of an answer of the server.
  enum class Answer { kNotAsked, kTaken, kRefused, kNotARelease, kOlder, kFailed };

  void BuildServerUrl(const std::string& base);
  // Reads the local version and starts a download of the archive after
  // pauseMs; false when the thread could not be made.
  bool StartAttempt(DWORD pauseMs);
  void OnDone(DownloadReport* report);
  // Without a key: every entry of a real release archive extracted (the
  // engine's own files skipped), the script read into the patch list.
  Answer TakeRelease();
  // With the operator's public key: only the script, and only when its
  // signature verifies and it is not older than the installed game.
  Answer TakeSignedRelease(const std::string& publicKey);
  // The attempt ended with `answer` (not taken): logs and shows what the
  // player should know, and retries, or starts the installed game when no
  // mirror offers a release as new as it. Under the lock, stop flag clear.
  void OnNotTaken(Answer answer, DownloadReport* report);
  // A new attempt from the fallback mirror (without a key) or the other
  // configured mirror (with one); the fallback becomes the primary one.
  void Retry();

  CPatchList* patchList_;
  char serverUrl_[260] = {};  // base URL + "/" + archive name
  CVersion localVersion_;
  OwnedTasks tasks_;
  CriticalSection lock_;  // the stop flag against a retry being started
  std::atomic<bool> stop_{false};
  RetryPauses pauses_;
  int failuresInARow_ = 0;  // under the lock
  bool keyed_ = false;      // a release public key was configured at Enter
  // The configured mirrors at Enter (primary, then a different fallback),
  // the one asked now, and each one's latest answer (under the lock).
  std::vector<std::string> mirrors_;
  size_t mirror_ = 0;
  std::vector<Answer> latest_;
};
