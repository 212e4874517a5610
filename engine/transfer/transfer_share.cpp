#include "transfer/transfer_share.h"

#include <winsock2.h>

#include <curl/curl.h>

#include <memory>

#include "handles/curl_handles.h"
#include "handles/win_handles.h"

namespace {

// One critical section per kind of shared data, so that a DNS look-up does
// not wait for the connection cache.
struct ShareLocks {
  CriticalSection sections[CURL_LOCK_DATA_LAST];
};

struct Share {
  ShareLocks locks;  // declared first: outlives the handle that calls into it
  CurlShare handle;
};

std::unique_ptr<Share> g_share;  // guarded by the curl global lock

void LockData(CURL*, curl_lock_data data, curl_lock_access, void* user) {
  static_cast<ShareLocks*>(user)->sections[data].Enter();
}

void UnlockData(CURL*, curl_lock_data data, void* user) { static_cast<ShareLocks*>(user)->sections[data].Leave(); }

}  // namespace

void OpenTransferShare() {
  auto share = std::make_unique<Share>();
  CURLSH* handle = share->handle.get();
  if (!handle) return;
  const bool ready = curl_share_setopt(handle, CURLSHOPT_LOCKFUNC, &LockData) == CURLSHE_OK &&
                     curl_share_setopt(handle, CURLSHOPT_UNLOCKFUNC, &UnlockData) == CURLSHE_OK &&
                     curl_share_setopt(handle, CURLSHOPT_USERDATA, &share->locks) == CURLSHE_OK &&
                     curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) == CURLSHE_OK &&
                     curl_share_setopt(handle, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) == CURLSHE_OK;
  if (ready) g_share = std::move(share);
}

void CloseTransferShare() { g_share.reset(); }

CURLSH* TransferShare() { return g_share ? g_share->handle.get() : nullptr; }
