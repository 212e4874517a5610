#include "services/net/cancellable_transfer.h"

#include <atomic>

#include "handles/curl_handles.h"

namespace {

std::atomic<bool>& Cancelled() {
  static std::atomic<bool> cancelled{false};
  return cancelled;
}

// The easy handle in the multi handle for the length of one transfer.
class AddedHandle {
 public:
  AddedHandle(CURLM* multi, CURL* easy)
      : multi_(multi), easy_(easy), added_(curl_multi_add_handle(multi, easy) == CURLM_OK) {}
  ~AddedHandle() {
    if (added_) curl_multi_remove_handle(multi_, easy_);
  }
  AddedHandle(const AddedHandle&) = delete;
  AddedHandle& operator=(const AddedHandle&) = delete;
  bool added() const { return added_; }

 private:
  CURLM* multi_;
  CURL* easy_;
  bool added_;
};

// The result of the finished transfer, once libcurl reports it done.
bool FinishedResult(CURLM* multi, CURLcode* result) {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
    if (message->msg == CURLMSG_DONE) {
      *result = message->data.result;
      return true;
    }
  }
  return false;
}

}  // namespace

CURLcode PerformCancellable(CURL* easy) {
  if (LauncherTransfersCancelled()) return CURLE_ABORTED_BY_CALLBACK;
  CurlMulti multi;
  if (!multi) return CURLE_OUT_OF_MEMORY;
  AddedHandle transfer(multi.get(), easy);
  if (!transfer.added()) return CURLE_FAILED_INIT;
  // Bounded by the transfer's own time limits: libcurl reports it done when
  // one of them passes.
  for (;;) {
    int running = 0;
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    if (FinishedResult(multi.get(), &result)) return result;
    if (running == 0) return CURLE_GOT_NOTHING;
    if (LauncherTransfersCancelled()) return CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_poll(multi.get(), nullptr, 0, kCancelCheckMs, nullptr) != CURLM_OK) return CURLE_FAILED_INIT;
  }
}

void CancelLauncherTransfers() { Cancelled().store(true); }

bool LauncherTransfersCancelled() { return Cancelled().load(); }
