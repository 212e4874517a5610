#include "update_game_res_status.h"

CUpdateGameResStatus::CUpdateGameResStatus(HWND hostWindow, const CVersion& targetVersion,
                                           CPatchList* patchList, bool updateMode)
    : CStatusBase(hostWindow), targetVersion_(targetVersion), patchList_(patchList), updateMode_(updateMode) {}

CUpdateGameResStatus::~CUpdateGameResStatus() {
  stop_ = true;
  task_.reset();
  for (CTask* download : downloads_) delete download;  // each waits for its thread
  downloads_.clear();
}

int CUpdateGameResStatus::Enter() {
  task_.reset(new UpdateGameResTask(this));
  return task_->Start() ? 1 : 0;
}

int CUpdateGameResStatus::Work() {
  // The scan against "md5filesdata.dat", the downloads of differing files and
  // the final "updateend" come with the resource update.
  return 0;
}

void CUpdateGameResStatus::OnDownloadEvent(DownloadReport*, CTask*) {
  if (stop_) return;
  // Download results of single game files come with the resource update.
}
