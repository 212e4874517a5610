#pragma once
// What a download task tells its sink (IDownloadSink::OnDownloadEvent).
#include <cstdint>
#include <string>

enum DownloadReportKind : int32_t {
  kDownloadFailed = 1,
  kDownloadStarted = 2,  // a block arrived with nothing received yet
  kDownloadProgress = 3,
  kDownloadDone = 4,
};

struct DownloadReport {
  int32_t kind = 0;         // DownloadReportKind
  std::string message;      // always empty
  int64_t total = 0;        // expected size in bytes; 1 when libcurl reports none
  int64_t received = 0;     // bytes received so far (progress and done)
  int32_t speed = 0;        // bytes per second (progress)
  bool outOfSpace = false;  // failed: the disk is full (another mirror cannot help)
};
