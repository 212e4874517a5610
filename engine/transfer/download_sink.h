#pragma once
// What a download task reports to (on the task's thread).
struct DownloadReport;
class CTask;

class IDownloadSink {
 public:
  virtual void OnDownloadEvent(DownloadReport* report, CTask* task) = 0;

 protected:
  ~IDownloadSink() = default;
};
