#pragma once
// A download sink for tests: records every report, runs an optional hook on
// each, and lets the test wait for the final one.
#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "transfer/download_report.h"
#include "transfer/download_sink.h"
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

// The reports of several sinks in the order they came: each watched sink's
// hook adds its name and the report's kind.
class ReportOrder {
 public:
  void Watch(RecordingDownloadSink* sink, char name) {
    names_.push_back(name);
    sink->hook = [this, name](const DownloadReport& report) {
      std::lock_guard<std::mutex> hold(lock_);
      order_.emplace_back(name, report.kind);
    };
  }

  // Whether every watched sink reported progress before any reported its
  // end: the downloads ran at the same time, not one after the other.
  bool AllProgressedBeforeAnyFinished() {
    std::lock_guard<std::mutex> hold(lock_);
    std::string progressed;
    for (const auto& [name, kind] : order_) {
      if (kind != kDownloadProgress) return progressed.size() == names_.size();
      if (progressed.find(name) == std::string::npos) progressed += name;
    }
    return false;
  }

  // "a3 b3 a4 ...": for failure messages.
  std::string Text() {
    std::lock_guard<std::mutex> hold(lock_);
    std::string text;
    for (const auto& [name, kind] : order_) text += std::string(1, name) + std::to_string(kind) + " ";
    return text;
  }

 private:
  std::mutex lock_;
  std::string names_;
  std::vector<std::pair<char, int>> order_;
};
