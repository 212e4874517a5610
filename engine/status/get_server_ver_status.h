#pragma once
#include <atomic>

#include "../patch_list.h"
#include "../version.h"
#include "i_status.h"
#include "task_list.h"

// Fetches the server version archive, reads "serverver.dat" into the patch
// list and posts ServerVersionReady. The download, extraction and retry work
// comes with the server version check (update-flow issue); until then the
// state starts nothing and the engine stays in it.
class CGetServerVerStatus : public CStatusBase, public IDownloadSink {
 public:
  CGetServerVerStatus(HWND hostWindow, CPatchList* patchList);
  // Sets the stop flag, then destroys the current download (which aborts its
  // transfer and waits for its thread) and every finished one.
  ~CGetServerVerStatus() override;

  int Enter() override;
  void OnDownloadEvent(DownloadReport* report, CTask* task) override;

 private:
  CPatchList* patchList_;
  char serverUrl_[260] = {};  // base URL + "/" + archive name
  CVersion localVersion_;
  OwnedTasks tasks_;
  std::atomic<bool> stop_{false};
};
