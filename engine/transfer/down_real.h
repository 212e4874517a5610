#pragma once
// The downloader of every file of the update: reports the outcome of each
// transfer (transfer_outcome.h) and forwards progress to its manager.
#include "downloader.h"

class CDownManager;

class CDownReal : public Downloader {
 public:
  explicit CDownReal(CDownManager* manager) : manager_(manager) {}

  bool Download(const char* url, int64_t offset, int64_t length) override;
  // Stores the data, then calls the manager's progress with (received, total).
  unsigned OnData(char* data, unsigned size) override;

  bool FirstPatch() const { return firstPatch_; }
  // The size a report announces: the limit when set, else what libcurl
  // reported, else 1.
  int64_t ReportTotal() const;

 private:
  CDownManager* manager_;
  bool firstPatch_ = false;
};
