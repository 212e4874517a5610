#pragma once
// The chunked step of an update, entered instead of the patch downloads when
// the release offers a manifest for the installed and for the server's
// version: the manifests are fetched and checked, the decision is written to
// Launch.log, and the step ends with the marker that hands the update to the
// patch downloads (the chunks themselves are not fetched yet).
#include <memory>

#include "chunked/manifest_choice.h"
#include "chunked/manifest_fetch.h"
#include "release/patch_list.h"
#include "status/i_status.h"

class CChunkedStatus : public CStatusBase {
 public:
  CChunkedStatus(StateContext* context, CPatchList* patchList, const ManifestChoice& choice);
  // Stops the fetch and waits for its threads.
  ~CChunkedStatus() override;

  // Starts the fetch; without a mirror the patches are taken at once.
  int Enter() override;

 private:
  void OnFetched(const ManifestFetchResult& result);  // a task's thread
  void TakePatches();

  CPatchList* patchList_;
  ManifestChoice choice_;
  std::unique_ptr<ManifestFetch> fetch_;
};
