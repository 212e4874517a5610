#include "get_server_ver_status.h"

CGetServerVerStatus::CGetServerVerStatus(HWND hostWindow, CPatchList* patchList)
    : CStatusBase(hostWindow), patchList_(patchList) {}

CGetServerVerStatus::~CGetServerVerStatus() {
  stop_ = true;
  tasks_.DestroyAll();
}

int CGetServerVerStatus::Enter() {
  tasks_.DestroyAll();
  // The first attempt (URL from the base and the archive name, download of
  // "serverver.zip" on a task thread) is added by the server version check.
  // No thread is started yet, so the state reports no success.
  return 0;
}

void CGetServerVerStatus::OnDownloadEvent(DownloadReport*, CTask*) {
  if (stop_) return;
  // Done: extract "serverver.dat", Load the patch list, post ServerVersionReady;
  // failed: retry from the fallback base URL. Both come with the server check.
}
