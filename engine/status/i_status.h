#pragma once
// The update states. They implement the sinks of the layers they drive:
// IDownloadSink of the download tasks, IUnZipSink of the archive readers.
#include <windows.h>

#include "archive/unzip_sink.h"
#include "status/state_context.h"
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

// What every state keeps: the context the flow hands it (never null; it
// outlives the state) and the host window its reports are addressed to.
class CStatusBase : public IStatus {
 public:
  explicit CStatusBase(StateContext* context) : context_(context), hostWindow_(context->hostWindow) {}
  HWND HostWindow() const { return hostWindow_; }

 protected:
  // The language of the texts to post now (it may change while the state runs).
  int GameEnv() const { return context_->gameEnv; }

  StateContext* context_;
  HWND hostWindow_;
};
