#include "status/chunked_status.h"

#include <cstdio>

#include "chunked/chunked_texts.h"
#include "config/launch_log.h"
#include "status/disk_full_report.h"
#include "report/engine_event_queue.h"
#include "report/engine_texts.h"
#include "report/status_report.h"

CChunkedStatus::CChunkedStatus(StateContext* context, CPatchList* patchList, const ManifestChoice& choice)
    : CStatusBase(context), patchList_(patchList), choice_(choice) {}

CChunkedStatus::~CChunkedStatus() {
  // The fetch first: its thread starts the update (OnFetched), and once the
  // fetch is gone (its tasks stopped and waited for) nothing assigns update_
  // any more, so it is this thread's alone to stop.
  fetch_.reset();
  update_.reset();
}

int CChunkedStatus::Enter() {
  fetch_ = std::make_unique<ManifestFetch>(patchList_->baseUrls, choice_,
                                           [this](const ManifestFetchResult& result) { OnFetched(result); });
  if (!fetch_->Start()) {
    char line[512];
    std::snprintf(line, sizeof line, chunked_texts::kLogNotTaken, "no mirror");
    WriteLaunchLog(line);
    TakePatches();
  }
  return 1;
}

void CChunkedStatus::OnFetched(const ManifestFetchResult& result) {
  if (!result.usable) {
    char line[1024];
    std::snprintf(line, sizeof line, chunked_texts::kLogNotTaken, result.whyNot.c_str());
    WriteLaunchLog(line);
    TakePatches();
    return;
  }
  ChunkedUpdateSetup setup;
  setup.mirrors = patchList_->baseUrls;
  setup.choice = choice_;
  setup.hostWindow = hostWindow_;
  setup.gameEnv = GameEnv();
  setup.manifestBytes = result.fetchedBytes;
  // The patches of the step, for the choice of the cheaper path (unknown
  // when one lists no size).
  bool everySize = true;
  for (const CPatch& patch : patchList_->patches) {
    if (patch.localFolder.empty()) continue;
    setup.patchBytes += patch.listedSize;
    everySize = everySize && patch.listedSize > 0;
  }
  if (!everySize) setup.patchBytes = 0;
  for (const CPatch& patch : patchList_->patches) {
    if (!patch.localFolder.empty()) continue;  // the checksum list is fetched into the game folder
    setup.checksumList = patch.src;
    setup.checksumListSha256 = patch.sha256;
    setup.checksumListSize = patch.size;
  }
  if (setup.checksumList.empty()) {
    char line[256];
    std::snprintf(line, sizeof line, chunked_texts::kLogNotTaken, "the release names no checksum list");
    WriteLaunchLog(line);
    TakePatches();
    return;
  }
  // Started here, on the fetch's thread; the state's destructor stops it.
  update_ = std::make_unique<ChunkedUpdate>(setup, [this](const ChunkedOutcome& outcome) { OnUpdated(outcome); });
  update_->Start();
}

void CChunkedStatus::OnUpdated(const ChunkedOutcome& outcome) {
  char line[1024];
  if (outcome.done) {
    std::snprintf(line, sizeof line, chunked_texts::kLogDone, choice_.server.version.Format().c_str());
    WriteLaunchLog(line);
    // Every step is applied: no patch is left to download after "unpatchend".
    patchList_->readyPatches = patchList_->PatchCount();
    PostStatusReport(hostWindow_, kProgressMain, engine_texts::kMarkerUnpatchEnd, -1);
    return;
  }
  if (outcome.patchesCheaper) {
    TakePatches();  // the line with both figures is written
    return;
  }
  std::snprintf(line, sizeof line, chunked_texts::kLogFailed, outcome.whyNot.c_str());
  if (!outcome.diskFullPath.empty()) {
    // The patches would need more room still: the update stops here, as a
    // patch download that finds the disk full does, and the next run goes
    // on with the ranges kept.
    std::snprintf(line, sizeof line, chunked_texts::kLogDiskFull, outcome.whyNot.c_str());
    WriteLaunchLog(line);
    ReportDiskFull(hostWindow_, GameEnv(), outcome.diskFullPath.c_str());
    return;
  }
  WriteLaunchLog(line);
  TakePatches();
}

void CChunkedStatus::TakePatches() {
  // No progress code: the marker is no text for the player.
  PostStatusReport(hostWindow_, 0, chunked_texts::kMarkerTakePatches, -1);
}
