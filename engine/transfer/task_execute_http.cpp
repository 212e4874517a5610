#include "transfer/task_execute_http.h"

void CTaskExecuteHttp::Execute() {
  Downloader* downloader = nullptr;
  {
    CsLock hold(downloaderLock_);
    if (!downloader_) downloader_ = std::make_unique<Downloader>();
    downloader = downloader_.get();
    if (aborted_) downloader->Abort();  // the downloader honours an abort set before its transfer
  }
  if (post_) {
    downloader->SetPostBody(postBody_);
  } else {
    downloader->ClearPostBody();
  }
  Request(downloader, url_.c_str());  // the answer is not examined
}

void CTaskExecuteHttp::Abort() {
  CsLock hold(downloaderLock_);
  aborted_ = true;
  if (downloader_) downloader_->Abort();
}
