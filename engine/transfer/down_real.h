#pragma once
// The downloader of every file of the update: reports the outcome of each
// transfer (transfer_outcome.h) and forwards progress to its manager.
#include "transfer/downloader.h"

class CDownManager;

class CDownReal : public Downloader {
 public:
  explicit CDownReal(CDownManager* manager) : manager_(manager) {}

  bool Download(const char* url, int64_t offset, int64_t length) override;
  // Stores the data, then calls the manager's progress with (received,
  // total); an answer whose body is not kept (an error page) reports nothing.
  unsigned OnData(char* data, unsigned size) override;

  bool FirstPatch() const { return firstPatch_; }
  // The size a report announces: the limit when set, else what libcurl
  // reported (with the bytes a continued download already had), else 1.
  int64_t ReportTotal() const;
  // The bytes a report announces as received: those of this transfer and,
  // for a continued download, those the file already had.
  int64_t ReportReceived() const { return KeptBefore() + Received(); }

 private:
  CDownManager* manager_;
  bool firstPatch_ = false;
};
