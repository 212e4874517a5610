#include "status/chunked_status.h"

#include <cstdio>

#include "chunked/chunked_texts.h"
#include "config/launch_log.h"
#include "report/engine_event_queue.h"
#include "report/status_report.h"

CChunkedStatus::CChunkedStatus(StateContext* context, CPatchList* patchList, const ManifestChoice& choice)
    : CStatusBase(context), patchList_(patchList), choice_(choice) {}

CChunkedStatus::~CChunkedStatus() { fetch_.reset(); }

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
  char line[1024];
  if (result.usable) {
    std::snprintf(line, sizeof line, chunked_texts::kLogAvailable, choice_.installed.version.Format().c_str(),
                  choice_.server.version.Format().c_str(), static_cast<unsigned long long>(result.server.files),
                  static_cast<unsigned long long>(result.server.chunks));
  } else {
    std::snprintf(line, sizeof line, chunked_texts::kLogNotTaken, result.whyNot.c_str());
  }
  WriteLaunchLog(line);
  TakePatches();
}

void CChunkedStatus::TakePatches() {
  // No progress code: the marker is no text for the player.
  PostStatusReport(hostWindow_, 0, chunked_texts::kMarkerTakePatches, -1);
}
