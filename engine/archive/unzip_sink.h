#pragma once
// What an archive reader reports to while it extracts (on the extraction
// thread), and asks whether to go on.
class IUnZipSink {
 public:
  virtual void OnUnzipProgress(int total, int current, const char* name) = 0;
  virtual bool IsUnzipCancelled() = 0;
  // Asked while an entry is written, once per block: true ends the
  // extraction inside the entry (Cancelled() then, as for a cancel between
  // entries), so that a stop never waits for a large entry to end. The file
  // being written stays as far as it got; the next extraction writes it anew.
  virtual bool IsUnzipStopRequested() { return false; }

 protected:
  ~IUnZipSink() = default;
};
