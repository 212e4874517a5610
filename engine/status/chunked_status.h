#pragma once
// The chunked step of an update, entered instead of the patch downloads when
// the release offers a manifest for the installed and for the server's
// version: the manifests are fetched and checked, then the chunked update
// runs (chunked/chunked_update.h). It ends with "unpatchend" once the new
// version is recorded (the check of the game files follows, as after the
// patches), or with the marker that hands the update to the patch downloads,
// the reason written to Launch.log.
#include <memory>

#include "chunked/manifest_choice.h"
#include "chunked/chunked_update.h"
#include "chunked/manifest_fetch.h"
#include "release/patch_list.h"
#include "status/i_status.h"

class CChunkedStatus : public CStatusBase {
 public:
  CChunkedStatus(StateContext* context, CPatchList* patchList, const ManifestChoice& choice);
  // Stops the fetch and the update and waits for their threads.
  ~CChunkedStatus() override;

  // Starts the fetch; without a mirror the patches are taken at once.
  int Enter() override;

 private:
  void OnFetched(const ManifestFetchResult& result);  // a task's thread
  void OnUpdated(const ChunkedOutcome& outcome);      // the update's thread
  void TakePatches();

  CPatchList* patchList_;
  ManifestChoice choice_;
  std::unique_ptr<ManifestFetch> fetch_;
  // Started by OnFetched on the fetch's thread; reset only once fetch_ is gone.
  std::unique_ptr<ChunkedUpdate> update_;
};
