#include "download_status.h"

CDownLoadStatus::CDownLoadStatus(HWND hostWindow, CPatchList* patchList)
    : CStatusBase(hostWindow), patchList_(patchList) {}

CDownLoadStatus::~CDownLoadStatus() {
  stop_ = true;
  tasks_.DestroyAll();
}

int CDownLoadStatus::Enter() {
  mirrors_ = patchList_->baseUrls;
  mirrorIndex_ = 0;
  patchIndex_ = 0;
  // StartNext(false), the first patch download, is added by the patch download.
  return mirrors_.empty() ? 0 : 1;
}

void CDownLoadStatus::OnDownloadEvent(DownloadReport*, CTask*) {
  if (stop_ || done_) return;
  // Started/progress/done/failed handling comes with the patch download.
}
