#include "nettransport/transfer_setup.h"

#include <cstddef>

#include "nettransport/proxy_choice.h"

namespace nettransport {

namespace {

// The schemes a transfer may use, and those it may be redirected to.
constexpr char kWebSchemes[] = "http,https";
constexpr char kSecureSchemes[] = "https";

}  // namespace

bool IsHttpsAddress(const char* url) {
  if (url == nullptr) return false;
  static const char kScheme[] = "https://";
  for (std::size_t i = 0; kScheme[i] != '\0'; ++i) {
    const char c = url[i];
    if (c == '\0') return false;
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kScheme[i]) return false;
  }
  return true;
}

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
  // Only the web's schemes; redirections to https until SetTransferUrl
  // knows the address (libcurl's default would allow http and ftp).
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kWebSchemes);
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kSecureSchemes);

  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA));
  // libcurl copies the text; null restores its built-in bundle (none here).
  curl_easy_setopt(easy, CURLOPT_CAINFO, setup.caFile.empty() ? nullptr : setup.caFile.c_str());

  // An empty proxy is a direct connection and keeps libcurl from taking one
  // from the environment (http_proxy, no_proxy): only our settings decide.
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
}

std::string SetTransferUrl(CURL* easy, const TransferSetup& setup, const char* url) {
  if (!easy || !url) return std::string();
  const std::string proxy = ProxyForUrl(setup.proxy, url);
  curl_easy_setopt(easy, CURLOPT_URL, url);
  // An https transfer stays https; a plain one may move up to https.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, IsHttpsAddress(url) ? kSecureSchemes : kWebSchemes);
  curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str());
  curl_easy_setopt(easy, CURLOPT_NOPROXY, "");
  curl_easy_setopt(easy, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
  // http through the proxy as absolute-form requests, https with CONNECT.
  curl_easy_setopt(easy, CURLOPT_HTTPPROXYTUNNEL, 0L);
  return proxy;
}

bool ProxyAskedForCredentials(CURL* easy) {
  if (!easy) return false;
  long connectCode = 0, responseCode = 0;
  curl_easy_getinfo(easy, CURLINFO_HTTP_CONNECTCODE, &connectCode);
  if (connectCode == 407) return true;
  // A plain http request through the proxy gets the 407 as its answer.
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
  return responseCode == 407;
}

}  // namespace nettransport
