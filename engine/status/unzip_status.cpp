#include "unzip_status.h"

CUnZipStatus::CUnZipStatus(HWND hostWindow, CPatchList* patchList)
    : CStatusBase(hostWindow), patchList_(patchList) {}

CUnZipStatus::~CUnZipStatus() {
  stop_ = true;
  task_.reset();  // stops the worker before this state's members go
}

int CUnZipStatus::Enter() {
  task_.reset(new UnzipTask(this));
  return task_->Start() ? 1 : 0;
}

int CUnZipStatus::Work() {
  // The extraction of the list's archives in order, the deletion lists, the
  // CurVer updates and the final "unpatchend" come with the update flow.
  return 0;
}

void CUnZipStatus::OnUnzipProgress(int, int, const char*) {
  if (stop_) return;
  // Progress texts of the extraction come with the update flow.
}
