#pragma once
// What an archive reader reports to while it extracts (on the extraction
// thread), and asks whether to go on.
class IUnZipSink {
 public:
  virtual void OnUnzipProgress(int total, int current, const char* name) = 0;
  virtual bool IsUnzipCancelled() = 0;

 protected:
  ~IUnZipSink() = default;
};
