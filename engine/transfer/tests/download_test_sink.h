#pragma once
// A download sink for tests: records every report, runs an optional hook on
// each, and lets the test wait for the final one.
#include <windows.h>

#include <functional>
#include <mutex>
#include <vector>

#include "download_report.h"
#include "download_sink.h"
#include "handles/win_handles.h"

class RecordingDownloadSink : public IDownloadSink {
 public:
  RecordingDownloadSink() : finished_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

  void OnDownloadEvent(DownloadReport* report, CTask*) override {
    {
      std::lock_guard<std::mutex> hold(lock_);
      reports_.push_back(*report);
    }
    if (hook) hook(*report);
    if (report->kind == kDownloadDone || report->kind == kDownloadFailed) SetEvent(finished_.get());
  }

  // True when a final report came within the time.
  bool WaitFinished(DWORD milliseconds = 30000) {
    return WaitForSingleObject(finished_.get(), milliseconds) == WAIT_OBJECT_0;
  }

  std::vector<DownloadReport> Reports() {
    std::lock_guard<std::mutex> hold(lock_);
    return reports_;
  }

  // Kinds in order, e.g. {3, 3, 4}.
  std::vector<int> Kinds() {
    std::vector<int> kinds;
    for (const DownloadReport& report : Reports()) kinds.push_back(report.kind);
    return kinds;
  }

  std::function<void(const DownloadReport&)> hook;  // set before the task starts

 private:
  std::mutex lock_;
  std::vector<DownloadReport> reports_;
  ScopedHandle finished_;
};
