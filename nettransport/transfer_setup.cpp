#include "nettransport/transfer_setup.h"

namespace nettransport {

void ApplyTransferSetup(CURL* easy, const TransferSetup& setup) {
  if (!easy) return;
  // Time limits without signals, on any thread.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, setup.connectTimeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, setup.timeoutSeconds);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, setup.lowSpeedBytesPerSecond);
  curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, setup.lowSpeedSeconds);

  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, setup.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirections);

  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  // libcurl copies the text; null restores its built-in bundle (none here).
  curl_easy_setopt(easy, CURLOPT_CAINFO, setup.caFile.empty() ? nullptr : setup.caFile.c_str());
}

}  // namespace nettransport
