#pragma once
// The update states. They implement the sinks of the layers they drive:
// IDownloadSink of the download tasks, IUnZipSink of the archive readers.
#include <windows.h>

#include "archive/unzip_sink.h"
#include "transfer/download_sink.h"

class IStatus {
 public:
  virtual int Enter() = 0;           // start the work; non-zero on success
  virtual int Leave() { return 0; }  // called before release; does nothing
  // A host-thread notification (id, value), a slot of the table that the
  // engine does not call; every state answers 0.
  virtual int Notify(int, int) { return 0; }
  virtual void Release() { delete this; }
  virtual ~IStatus() = default;     // stops and waits for the state's workers
  virtual int Work() { return 0; }  // the worker body of the extraction and resource states
};

// Release that accepts null.
inline void ReleaseStatus(IStatus* status) {
  if (status) status->Release();
}

// What every state keeps: the host window its reports are addressed to.
class CStatusBase : public IStatus {
 public:
  explicit CStatusBase(HWND hostWindow) : hostWindow_(hostWindow) {}
  HWND HostWindow() const { return hostWindow_; }

 protected:
  HWND hostWindow_;
};
